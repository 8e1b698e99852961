#!/usr/bin/python3
"""Opens a key file with code independent of ours and prints what it holds.

    open_key_file.py KEY_FILE PASSWORD RECOVERY_SECRET_HEX [HELLO_OUTPUT_HEX]

Prints one JSON object with the master key as opened by the password, by the
recovery secret and (given the Windows Hello output) by the device, plus the
database key and the recovery secret, all in hex. Exits with 77 when the
Python modules are missing, so the calling test can skip, and with 1 on any
deviation from the format.
"""
import base64
import binascii
import json
import sys

try:
    from argon2.low_level import Type, hash_secret_raw
    from cryptography.hazmat.primitives import hashes
    from cryptography.hazmat.primitives.kdf.hkdf import HKDF
    from nacl.bindings import crypto_aead_xchacha20poly1305_ietf_decrypt
except ImportError as missing:
    print(f"missing Python module: {missing.name}", file=sys.stderr)
    sys.exit(77)

MEMBERS = ["v", "kdf", "by_password", "by_recovery", "recovery_words", "db_key",
           "recovery_secret", "hello", "strict"]


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def open_container(text, magic, key, label):
    data = base64.b64decode(text, validate=True)
    if data[:4] != magic or len(data) < 44:
        fail(f"{label}: not a {magic.decode()} container")
    return crypto_aead_xchacha20poly1305_ietf_decrypt(data[28:], magic + label.encode(),
                                                      data[4:28], key)


def hkdf(ikm, info):
    return HKDF(algorithm=hashes.SHA256(), length=32, salt=None, info=info.encode()).derive(ikm)


def main():
    path, password, secret_hex = sys.argv[1:4]
    hello_output = binascii.unhexlify(sys.argv[4]) if len(sys.argv) > 4 else None
    with open(path, encoding="utf-8") as source:
        text = source.read()
    doc = json.loads(text)
    if text != json.dumps(doc, indent=2, ensure_ascii=False):
        fail("not written with two spaces of indentation")
    members = list(doc)
    if members != [m for m in MEMBERS if m in members]:
        fail(f"members out of order: {members}")
    if list(doc["kdf"]) != ["memory_kib", "iterations", "parallelism", "salt"]:
        fail(f"kdf members out of order: {list(doc['kdf'])}")

    kdf = doc["kdf"]
    salt = base64.b64decode(kdf["salt"], validate=True)
    password_key = hash_secret_raw(password.encode("utf-8"), salt, time_cost=kdf["iterations"],
                                   memory_cost=kdf["memory_kib"], parallelism=kdf["parallelism"],
                                   hash_len=32, type=Type.ID, version=0x13)
    secret = binascii.unhexlify(secret_hex)
    recovery_key = hkdf(secret, f"talvoris recovery-key v1 k{len(secret) * 8}")

    master = open_container(doc["by_password"], b"KSW1", password_key, "talvoris/master/password")
    opened = {
        "by_password": master.hex(),
        "by_recovery": open_container(doc["by_recovery"], b"KSW1", recovery_key,
                                      "talvoris/master/recovery").hex(),
        "db_key": open_container(doc["db_key"], b"KSW1", master, "talvoris/db").hex(),
        "recovery_secret": open_container(doc["recovery_secret"], b"KSS1", master,
                                          "talvoris/recovery-secret").hex(),
        "recovery_words": doc["recovery_words"],
    }
    if hello_output is not None:
        device_key = hkdf(hello_output, "talvoris device-key v1 windows-hello")
        opened["by_device"] = open_container(doc["hello"]["by_device"], b"KSW1", device_key,
                                             "talvoris/master/windows-hello").hex()
    print(json.dumps(opened))


main()
