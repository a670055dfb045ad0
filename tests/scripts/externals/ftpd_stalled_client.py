"""A client that asks the FTP server for a large file and never reads it.

    ftpd_stalled_client.py PORT USER PASSWORD FILE READY

logs in, opens a passive data connection, sends RETR FILE and, once the server has accepted the data connection,
writes READY; then it reads nothing from the data connection and waits for the server to close the control
connection, and prints "closed" when it has.
"""
import socket
import sys

port, user, password, name, ready = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
control = socket.create_connection(("127.0.0.1", port), timeout=60)
replies = control.makefile("rb")


def command(text):
    control.sendall(text.encode() + b"\r\n")
    return replies.readline().decode()


replies.readline()
command("USER " + user)
assert command("PASS " + password).startswith("230")
answer = command("EPSV")
data_port = int(answer.split("|")[3])
data = socket.socket()
data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
data.connect(("127.0.0.1", data_port))
assert command("RETR " + name).startswith("150")
with open(ready, "w") as note:
    note.write("stalled\n")
# The server stops: it ends the session, which it can only do if it is not stuck sending the file.
while replies.readline():
    pass
print("closed", flush=True)
