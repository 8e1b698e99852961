"""TAR archives through Python's tarfile, the independent side of the TAR
tests.

  read FILE   prints the members as JSON, and checks every header of an
              archive of plain files block by block: the checksum field as
              six octal digits, NUL and space, and the two zero blocks at
              the end.
  ustar FILE  writes an archive of the entries given on stdin as JSON
              ({"mtime", "entries": [{"name", "base64"}]}) in ustar form.
  write DIR   writes the fixtures: the same small JEX archive in PAX form
              (long names as pax `path` records), in GNU form (long names
              as 'L' entries) and in ustar form (names split into a prefix).
"""
import base64
import hashlib
import io
import json
import sys
import tarfile

BLOCK = 512


def read(path):
    with tarfile.open(path, "r:") as archive:
        members = [
            {
                "name": member.name,
                "size": member.size,
                "mode": member.mode,
                "uid": member.uid,
                "gid": member.gid,
                "type": member.type.decode(),
                "mtime": member.mtime,
                "sha256": hashlib.sha256(archive.extractfile(member).read()).hexdigest(),
            }
            for member in archive.getmembers()
        ]
    data = open(path, "rb").read()
    checksums, offset = [], 0
    while data[offset : offset + BLOCK] != bytes(BLOCK):
        header = data[offset : offset + BLOCK]
        summed = sum(header[:148]) + 8 * 0x20 + sum(header[156:])
        checksums.append(header[148:156] == ("%06o" % summed).encode() + b"\0 ")
        size = int(header[124:135], 8)
        offset += BLOCK + (size + BLOCK - 1) // BLOCK * BLOCK
    print(
        json.dumps(
            {
                "members": members,
                "checksums": checksums,
                "magic": [data[257:265].decode("latin-1")],
                "tail": data[offset:] == bytes(2 * BLOCK),
                "length": len(data),
            }
        )
    )


FOLDER_OUTER = "f1" + "0" * 30
FOLDER_CLIENT = "f2" + "0" * 30
FOLDER_OTHER = "f3" + "0" * 30
NOTE_FIRST = "a1" + "0" * 30
NOTE_SECOND = "a2" + "0" * 30
NOTE_DELETED = "a3" + "0" * 30
NOTE_ENCRYPTED = "a4" + "0" * 30
NOTE_ODD_NAME = "a5" + "0" * 30
RESOURCE = "b1" + "0" * 30
TAG = "c1" + "0" * 30
PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(range(40))


def item(title, body, properties):
    lines = [f"{key}: {value}" for key, value in properties]
    blocks = [title, body, "\n".join(lines)] if body else [title, "\n".join(lines)]
    return "\n\n".join(blocks).encode()


def folder(id, title, parent):
    return item(title, "", [("id", id), ("created_time", "2025-01-02T08:00:00.000Z"), ("parent_id", parent), ("deleted_time", "0"), ("type_", "2")])


def note(id, parent, title, body, created, extra=()):
    return item(
        title,
        body,
        [("id", id), ("parent_id", parent), ("created_time", created), ("updated_time", created), ("user_created_time", created), *extra, ("type_", "1")],
    )


def fixture_entries():
    """Name → bytes; the long folder names need more than a ustar name field."""
    deep = "Moje poznámky/" + "archív-" * 20
    return {
        f"{deep}/{FOLDER_OUTER}.md": folder(FOLDER_OUTER, "Klienti 2025", ""),
        f"{deep}/{FOLDER_CLIENT}.md": folder(FOLDER_CLIENT, "Nováková Jana", FOLDER_OUTER),
        f"{deep}/{FOLDER_OTHER}.md": folder(FOLDER_OTHER, "Peter Horváth", ""),
        f"{deep}/{NOTE_FIRST}.md": note(
            NOTE_FIRST, FOLDER_CLIENT, "Prvé stretnutie", f"Klientka uvádza zlepšenie spánku.\n\n![sken.png](:/{RESOURCE})", "2025-03-04T11:15:00.000Z"
        ),
        f"{deep}/{NOTE_SECOND}.md": note(
            NOTE_SECOND, FOLDER_OTHER, "Konzultácia", "Rozhovor o škole.\nDomáca úloha: denník.\\n ostáva", "1748779200000"
        ),
        f"{deep}/{NOTE_DELETED}.md": note(NOTE_DELETED, FOLDER_OTHER, "Zmazaná", "preč", "2025-05-01T10:00:00.000Z", [("deleted_time", "1748779200000")]),
        f"{deep}/{NOTE_ENCRYPTED}.md": note(NOTE_ENCRYPTED, FOLDER_OTHER, "Tajná", "", "2025-05-01T10:00:00.000Z", [("encryption_applied", "1")]),
        f"{deep}/{TAG}.md": item("štítok", "", [("id", TAG), ("type_", "5")]),
        f"{deep}/{RESOURCE}.md": item("sken.png", "", [("id", RESOURCE), ("mime", "image/png"), ("filename", "sken.png"), ("file_extension", "png"), ("type_", "4")]),
        f"{deep}/resources/{RESOURCE}.png": PICTURE,
        "../../x": b"len meno",
        f"../../{NOTE_ODD_NAME}.md": note(NOTE_ODD_NAME, FOLDER_OTHER, "Mimo priečinka", "text", "2025-07-07T10:00:00.000Z"),
    }


def write_archive(path, format, entries, mtime=1_750_000_000):
    with tarfile.open(path, "w", format=format) as archive:
        for name, data in entries.items():
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mtime = mtime
            archive.addfile(info, io.BytesIO(data))


def ustar(path):
    given = json.load(sys.stdin)
    entries = {entry["name"]: base64.b64decode(entry["base64"]) for entry in given["entries"]}
    write_archive(path, tarfile.USTAR_FORMAT, entries, given["mtime"])


def write(folder_path):
    entries = fixture_entries()
    write_archive(f"{folder_path}/pax.jex", tarfile.PAX_FORMAT, entries)
    write_archive(f"{folder_path}/gnu.jex", tarfile.GNU_FORMAT, entries)
    # ustar splits a long name into a prefix of at most 155 and a name of at most 100 bytes.
    ustar = {f"{'p' * 150}/{name.rsplit('/', 1)[-1]}": data for name, data in entries.items() if "/" in name and "resources" not in name}
    ustar[f"{'p' * 140}/resources/{RESOURCE}.png"] = PICTURE
    write_archive(f"{folder_path}/ustar.jex", tarfile.USTAR_FORMAT, ustar)


if __name__ == "__main__":
    {"read": read, "ustar": ustar, "write": write}[sys.argv[1]](sys.argv[2])
