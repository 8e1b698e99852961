#!/usr/bin/python3
# Journal hashes computed apart from the program: Python's json and hashlib.
# json.dumps with ensure_ascii=False escapes exactly the quotation mark, the
# backslash and the control characters, like the chain's definition.
# Prints the vectors for journal.test.ts.
import hashlib
import json

ENTRIES = [
    ("", "2026-12-13T09:30", "client.create", "01JF0000000000000000000000", "", 0),
    ("ab" * 32, "2026-12-13T09:31", "note.correct", None, 'note · oprava „úvodzovky“ "citát" \\ lomka', 0),
    ("cd" * 32, "2026-12-13T09:32", "client.close", "01JF0000000000000000000001", "riadok\nďalší\r\tkoniec\x01\x1f\x7f", 0),
    ("", "2024-01-02T08:00", "note.create", None, "emoji 🙂 a \u2028 oddeľovač", 1),
]


def fingerprint(client_id):
    return hashlib.sha256(("talvoris|journal|" + client_id).encode("utf-8")).hexdigest()


for prev, at, action, client_id, detail, legacy in ENTRIES:
    fp = "" if client_id is None else fingerprint(client_id)
    text = json.dumps(["talvoris-journal-1", prev, at, action, fp, detail, legacy], ensure_ascii=False, separators=(",", ":"))
    print(json.dumps({"prev": prev, "at": at, "action": action, "clientId": client_id, "detail": detail, "legacy": legacy,
                      "clientFp": fp or None, "hash": hashlib.sha256(text.encode("utf-8")).hexdigest()}, ensure_ascii=True))
