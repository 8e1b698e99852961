#!/usr/bin/python3
"""Opens chunk files of the encrypted file store with code independent of
ours (PyNaCl's XChaCha20-Poly1305, the standard library's HMAC and an HKDF
written out from RFC 5869) and prints what it found as JSON.

    check_chunks.py KEY_HEX OWNER FILE_ID CHUNK_FILE...

Exit code 77 when PyNaCl is missing.
"""
import hashlib
import hmac
import json
import struct
import sys

try:
    from nacl.bindings import crypto_aead_xchacha20poly1305_ietf_decrypt
except ImportError:
    sys.exit(77)


def hkdf_sha256(ikm, info, length):
    prk = hmac.new(b"\0" * 32, ikm, hashlib.sha256).digest()
    out, block, counter = b"", b"", 1
    while len(out) < length:
        block = hmac.new(prk, block + info + bytes([counter]), hashlib.sha256).digest()
        out += block
        counter += 1
    return out[:length]


def main():
    key = bytes.fromhex(sys.argv[1])
    owner, file_id = sys.argv[2], sys.argv[3]
    paths = sys.argv[4:]
    label = f"talvoris/file/{owner}/{file_id}".encode()
    fingerprint_key = hkdf_sha256(
        key, b"talvoris fingerprint v1|" + f"talvoris/fingerprint/{owner}".encode(), 32)
    mac = hmac.new(fingerprint_key, b"", hashlib.sha256)
    plain_digest = hashlib.sha256()
    sizes = []
    for index, path in enumerate(paths):
        data = open(path, "rb").read()
        sizes.append(len(data))
        assert data[:4] == b"KSC1", "magic"
        last = 1 if index == len(paths) - 1 else 0
        ad = b"KSC1" + label + struct.pack(">Q", index) + bytes([last])
        plain = crypto_aead_xchacha20poly1305_ietf_decrypt(data[28:], ad, data[4:28], key)
        mac.update(plain)
        plain_digest.update(plain)
    print(json.dumps({
        "sizes": sizes,
        "plaintext_sha256": plain_digest.hexdigest(),
        "fingerprint": mac.hexdigest(),
    }))


main()
