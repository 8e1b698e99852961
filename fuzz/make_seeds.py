#!/usr/bin/python3
"""Writes seed corpora for the fuzz targets from the test vectors and from
texts made up here, which hold only made-up keys and secrets. Never add a practice's real messages, seals or
shares to a corpus: libFuzzer prints and saves the inputs it reports.

    /usr/bin/python3 fuzz/make_seeds.py <folder>
"""
import hashlib
import json
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1])


def write(folder, data):
    path = out / folder
    path.mkdir(parents=True, exist_ok=True)
    (path / hashlib.sha1(data).hexdigest()).write_bytes(data)


messages = (root / "core/sealing/testdata/known_answers.h").read_text()
for message in re.findall(r'\{"[^"]+",\s*"([0-9a-f]+)",\s*"[0-9a-f]{128}"\}', messages):
    write("prepared_message", bytes.fromhex(message))

shares = (root / "core/shares/testdata/known_answers.h").read_text()
for share in re.findall(r'"(T[LC]-[0-9A-Z-]+)"', shares):
    write("share_text", share.encode())
    write("share_text", share.lower().replace("-", " ").encode())

key_files = [json.loads((root / "core/keyfile/testdata" / name).read_text())
             for name in ("python_k128.json", "python_k256.json")]
for key_file in key_files:
    write("key_file", json.dumps(key_file, indent=2).encode())
    plain = {k: v for k, v in key_file.items() if k not in ("hello", "strict")}
    write("key_file", json.dumps(plain, indent=2).encode())
    write("key_file", json.dumps(dict(plain, strict=True), separators=(",", ":")).encode())

    archive = {"v": 1, "gen": 3, "kdf": key_file["kdf"]}
    for member in ("by_password", "by_recovery", "recovery_words", "recovery_secret"):
        archive[member] = key_file[member]
    write("archived_keys", json.dumps(archive, indent=2).encode())
    write("archived_keys", json.dumps(dict(archive, gen=18446744073709551615)).encode())

containers = (root / "crypto/testdata/known_answers.h").read_text()
for nonce, plaintext, sealed in re.findall(
        r'"([0-9a-f]{48})",\s*"([0-9a-f]*)",\s*"(4b53[0-9a-f]+)"', containers):
    write("key_container", bytes.fromhex(sealed))
    # As nonce and plaintext to seal, led by the byte that picks what to change.
    write("key_container", b"\x85" + bytes.fromhex(nonce) + bytes.fromhex(plaintext))

main = {"id": "hlavna", "name": "Moja kartotéka", "mode": ""}
for catalogue_list in [
    {"version": 1, "active": "hlavna", "items": [main]},
    {"version": 1, "active": "skola-2",
     "items": [dict(main, mode="private"), {"id": "skola-2", "name": "Škola", "mode": "school"},
               {"id": "cpp", "name": "Centrum", "mode": "cpp"}]},
    {"active": "nikto", "items": [{"id": "hlavna", "name": "Bez režimu"}]},
]:
    text = json.dumps(catalogue_list, indent=2, ensure_ascii=False)
    write("catalog_list", text.encode())

stamp = hashlib.sha256(b"made-up model").hexdigest() + " 1048576 1767225600123456789"
for text in (stamp, stamp + "\n", " \t" + stamp + "\r\n"):
    write("model_stamp", text.encode())

# A chunk file behind the name it claims, and a flip position, nonce and
# piece to seal; the target's keys are its own, so these only give the shape.
for size in (0, 45, 300):
    piece = hashlib.sha256(b"made-up piece %d" % size).digest() * (size // 32 + 1)
    nonce = hashlib.sha256(b"made-up nonce %d" % size).digest()[:12]
    write("backup_chunk", b"a" * 64 + b"KSB1" + nonce + piece[:size] + bytes(16))
    write("backup_chunk", bytes([size & 0xFF, 0]) + nonce + piece[:size])

names = [hashlib.sha256(b"made-up chunk %d" % i).hexdigest() for i in range(3)]
for archive in (
    {"format": "talvoris-backup", "version": 2, "createdAt": "2026-12-13T10:30", "salt": "AAAAAAAAAAAAAAAAAAAAAA==",
     "nonce": "AAAAAAAAAAAAAAAA", "ciphertext": "AAAA", "chunks": names},
    {"format": "talvoris-backup", "version": 1, "createdAt": "2026-12-13T10:30"},
    {"chunks": [names[0], 1, None, {"chunks": names}]},
):
    write("archive_chunk_list", json.dumps(archive).encode())

structured = {"format": "talvoris-zapis", "v": 1, "template": "law", "templateName": "Podľa zákona",
              "fields": [{"id": "content", "label": "Obsah sedenia", "value": "Pánik v obchode, ab é",
                          "required": True},
                         {"id": "goals", "label": "Ciele", "value": "  "}],
              "text": "Voľný text \u00e9 ab"}
note = json.dumps(structured, ensure_ascii=False, separators=(",", ":"))
for text in (note, "Pánik ab PANIKA é", json.dumps({"text": note, "reason": "preklep ab"}),
             json.dumps({"text": "ab", "reason": ""}), json.dumps({"name": "správa-ab.pdf", "type": "pdf"})):
    write("note_document", text.encode())
