"""Opens a sealed export with the recovery secret, independently of the
program: HKDF-SHA256 over the secret, AES-256-GCM with the archive's
associated data. Prints the inner document. Usage: open_single_file.py SECRET_B64 < archive"""
import base64, hashlib, json, sys
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

secret = base64.b64decode(sys.argv[1])
archive = json.load(sys.stdin)
info = b"talvoris backup v1" + (b" k128" if len(secret) == 16 else b"")
key = HKDF(algorithm=hashes.SHA256(), length=32, salt=base64.b64decode(archive["salt"]), info=info).derive(secret)
aad = f"{archive['format']}|{archive['version']}|{archive['createdAt']}"
if archive["version"] == 2:
    aad += "|" + base64.b64encode(hashlib.sha256("\n".join(archive["chunks"]).encode()).digest()).decode()
plain = AESGCM(key).decrypt(base64.b64decode(archive["nonce"]), base64.b64decode(archive["ciphertext"]), aad.encode())
sys.stdout.write(plain.decode("utf-8"))
