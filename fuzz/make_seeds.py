#!/usr/bin/python3
"""Writes seed corpora for the fuzz targets from the test vectors, which hold
only made-up keys and secrets. Never add a practice's real messages, seals or
shares to a corpus: libFuzzer prints and saves the inputs it reports.

    /usr/bin/python3 fuzz/make_seeds.py <folder>
"""
import hashlib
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
