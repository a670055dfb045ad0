#!/usr/bin/python3
"""An independent reading of the AES external's formats, over python3-cryptography.

    aes_judge.py password-decrypt PASSWORD IN OUT
    aes_judge.py password-encrypt PASSWORD IN OUT
    aes_judge.py salted-decrypt PASSWORD BITS MODE PADDING IN OUT
    aes_judge.py key-decrypt KEY IV MODE PADDING IN OUT     (key and IV as ASCII text)
Decryption that fails (a wrong HMAC, bad padding) exits with status 1.
"""
import hashlib
import hmac
import os
import sys

from cryptography.hazmat.primitives import padding as padding_
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def utf16_prefix(password):
    units = len(password.encode("utf-16-le")) // 2
    return password.encode("utf-8")[:units]


def pbkdf2(secret, salt):
    return hashlib.pbkdf2_hmac("sha1", secret, salt, 10000, 32)


def cipher(key, mode, iv):
    return Cipher(algorithms.AES(key), modes.ECB() if mode == "ecb" else modes.CBC(iv))


def decrypt(key, mode, iv, pad, data):
    decryptor = cipher(key, mode, iv).decryptor()
    plain = decryptor.update(data) + decryptor.finalize()
    if not pad:
        return plain
    unpadder = padding_.PKCS7(128).unpadder()
    return unpadder.update(plain) + unpadder.finalize()


def encrypt(key, mode, iv, data):
    padder = padding_.PKCS7(128).padder()
    encryptor = cipher(key, mode, iv).encryptor()
    return encryptor.update(padder.update(data) + padder.finalize()) + encryptor.finalize()


def password_decrypt(password, data):
    assert data[0] == 1 and data[1] == 1
    secret = utf16_prefix(password)
    sealed, mac = data[34:-32], data[-32:]
    if not hmac.compare_digest(hmac.new(pbkdf2(secret, data[10:18]), sealed, hashlib.sha256).digest(), mac):
        sys.exit(1)
    return decrypt(pbkdf2(secret, data[2:10]), "cbc", data[18:34], True, sealed)


def password_encrypt(password, data):
    secret = utf16_prefix(password)
    salt, hmac_salt, iv = os.urandom(8), os.urandom(8), os.urandom(16)
    sealed = encrypt(pbkdf2(secret, salt), "cbc", iv, data)
    return bytes([1, 1]) + salt + hmac_salt + iv + sealed + hmac.new(pbkdf2(secret, hmac_salt), sealed,
                                                                     hashlib.sha256).digest()


def salted_decrypt(password, bits, mode, pad, data):
    assert data[:8] == b"Salted__"
    secret, salt = password.encode("utf-8"), data[8:16]
    d1 = hashlib.md5(secret + salt).digest()
    key = d1 if bits == "128" else d1 + hashlib.md5(d1 + secret + salt).digest()
    iv = hashlib.md5(key + secret + salt).digest()
    return decrypt(key, mode, iv, pad, data[16:])


def main(command, *arguments):
    source, target = arguments[-2:]
    with open(source, "rb") as f:
        data = f.read()
    try:
        if command == "password-decrypt":
            out = password_decrypt(arguments[0], data)
        elif command == "password-encrypt":
            out = password_encrypt(arguments[0], data)
        elif command == "salted-decrypt":
            out = salted_decrypt(arguments[0], arguments[1], arguments[2], arguments[3] == "PKCS7", data)
        else:
            key, iv = arguments[0].encode(), arguments[1].encode()
            out = decrypt(key, arguments[2], iv, arguments[3] == "PKCS7", data)
    except ValueError:
        sys.exit(1)
    with open(target, "wb") as f:
        f.write(out)


main(*sys.argv[1:])
