#!/usr/bin/python3
"""A client of the FTP server external, over ftplib: it works every FEAT word and tries to leave the root.

    ftpd_client.py PORT USER PASSWORD ROOT OUTSIDE
ROOT is the server's root as the file system has it, OUTSIDE a folder beside it that holds "secret". Prints "ok", or
the first expectation that failed, and exits 1 then.
"""
import ftplib
import io
import os
import socket
import sys

port, user, password, root, outside = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
port = int(port)


def expect(condition, what):
    if not condition:
        print("failed:", what)
        sys.exit(1)


def refused(call, *arguments):
    try:
        call(*arguments)
    except (ftplib.error_perm, ftplib.error_temp) as error:
        return str(error)
    return None


def connect():
    client = ftplib.FTP()
    client.connect("127.0.0.1", port, timeout=20)
    return client


# The user name is compared in its case; a wrong password is refused.
client = connect()
expect(refused(client.login, user.upper(), password) is not None, "a user name in other letters is refused")
client = connect()
expect(refused(client.login, user, password + "x") is not None, "a wrong password is refused")
client = connect()
expect(refused(client.login, "anonymous", "guest@") is not None, "anonymous is refused")
client = connect()
client.login(user, password)

features = [line.strip() for line in client.sendcmd("FEAT").splitlines()[1:-1]]
expect(features == ["EPRT", "EPSV", "MDTM", "MLST type*;size*;modify*;", "PASV", "REST STREAM", "SIZE", "TVFS",
                    "UTF8"], "FEAT lists " + repr(features))

# UTF8: names beyond ASCII go as UTF-8.
client.encoding = "utf-8"
expect(client.sendcmd("OPTS UTF8 ON").startswith("200"), "OPTS UTF8 ON")
content = bytes(range(256)) * 40
client.storbinary("STOR données.bin", io.BytesIO(content))
expect(open(os.path.join(root, "données.bin"), "rb").read() == content, "STOR over PASV wrote the file")

# EPSV and PASV.
client.af = socket.AF_INET
got = io.BytesIO()
client.retrbinary("RETR données.bin", got.write)
expect(got.getvalue() == content, "RETR over EPSV")
client.sendcmd("TYPE I")
host, data_port = ftplib.parse227(client.sendcmd("PASV"))
with socket.create_connection((host, data_port)) as data:
    client.sendcmd("RETR données.bin")
    received = b""
    while chunk := data.recv(65536):
        received += chunk
client.voidresp()
expect(received == content, "RETR over PASV")

# A data connection from another address is turned away; the client's own is taken.
host, data_port = ftplib.parse227(client.sendcmd("PASV"))
stranger = socket.create_connection((host, data_port), source_address=("127.0.0.2", 0))
with socket.create_connection((host, data_port)) as data:
    client.sendcmd("RETR données.bin")
    expect(stranger.recv(1) == b"", "the stranger's connection is closed")
    received = b""
    while chunk := data.recv(65536):
        received += chunk
client.voidresp()
expect(received == content, "RETR over the client's own connection")
stranger.close()

# EPRT and PORT, only to the client itself.
client.set_pasv(False)
got = io.BytesIO()
client.retrbinary("RETR données.bin", got.write)
expect(got.getvalue() == content, "RETR over PORT")
listener = socket.create_server(("127.0.0.1", 0))
expect(client.sendcmd("EPRT |1|127.0.0.1|%d|" % listener.getsockname()[1]).startswith("200"), "EPRT to the client")
listener.close()
expect(refused(client.sendcmd, "EPRT |1|127.0.0.2|40000|") is not None, "EPRT to another host is refused")
expect(refused(client.sendcmd, "PORT 127,0,0,3,156,64") is not None, "PORT to another host is refused")
expect(refused(client.sendcmd, "PORT 127,0,0,1,0,21") is not None, "PORT to a low port is refused")
client.set_pasv(True)

# REST STREAM, SIZE, MDTM, MLST, TVFS.
got = io.BytesIO()
client.retrbinary("RETR données.bin", got.write, rest=10000)
expect(got.getvalue() == content[10000:], "RETR from a restart offset")
expect(client.size("données.bin") == len(content), "SIZE")
expect(client.sendcmd("MDTM données.bin")[4:].isdigit(), "MDTM")
expect("type=file;size=%d;" % len(content) in client.sendcmd("MLST données.bin"), "MLST")
client.mkd("sub")
client.storbinary("STOR /sub/deep.txt", io.BytesIO(b"deep"))
expect([name for name, facts in client.mlsd("/sub") if facts["type"] == "file"] == ["deep.txt"], "MLSD of a TVFS path")
client.cwd("/sub")
expect(client.pwd() == "/sub", "PWD")
client.rename("deep.txt", "/moved.txt")
client.cwd("..")
expect("moved.txt" in client.nlst(), "RNFR and RNTO across folders")
client.delete("moved.txt")
client.rmd("sub")

# SITE CALL PING, in either case, and SITE CHMOD that keeps the owner's rights.
expect(client.sendcmd("SITE CALL PING hello") == "200 PONG! [hello]", "SITE CALL PING")
expect(client.sendcmd("site call ping") == "200 PONG! [(null)]", "site call ping without an argument")
client.sendcmd("SITE CHMOD 000 données.bin")
expect(os.stat(os.path.join(root, "données.bin")).st_mode & 0o777 == 0o600, "SITE CHMOD keeps read and write")

# Nothing leads out of the root: "..", absolute paths and links that point outside.
client.cwd("..")
expect(client.pwd() == "/", "CWD .. at the root stays there")
for path in ["../outside/secret", "/../outside/secret", "/../../" + outside.lstrip("/") + "/secret", "escape/secret",
             "escape-file", "/escape/../escape/secret"]:
    expect(refused(client.retrbinary, "RETR " + path, lambda block: None) is not None, "RETR %s is refused" % path)
for path in ["escape/new", "../outside/new", "escape-file"]:
    expect(refused(client.storbinary, "STOR " + path, io.BytesIO(b"x")) is not None, "STOR %s is refused" % path)
expect(refused(client.mkd, "escape/made") is not None, "MKD through a link is refused")
expect(refused(client.cwd, "escape") is not None, "CWD through a link is refused")
expect(refused(client.sendcmd, "SITE CHMOD 777 escape-file") is not None, "SITE CHMOD through a link is refused")
client.sendcmd("RNFR données.bin")
expect(refused(client.sendcmd, "RNTO escape/stolen.bin") is not None, "RNTO through a link is refused")
expect(sorted(os.listdir(outside)) == ["secret"], "nothing was made outside: %s" % os.listdir(outside))
expect(oct(os.stat(os.path.join(outside, "secret")).st_mode & 0o777) == "0o600", "the secret kept its mode")
# A link that stays inside the root is followed.
client.storbinary("STOR inner.txt", io.BytesIO(b"inner"))
os.symlink("inner.txt", os.path.join(root, "inner-link"))
got = io.BytesIO()
client.retrbinary("RETR inner-link", got.write)
expect(got.getvalue() == b"inner", "a link inside the root is followed")
client.quit()
print("ok")
