"""A hostile client of the FTP server external, over the network on 127.0.0.1.

    ftpd_client.py PROGRAM [--seconds N] [--seed N] [--clients N] [--scratch FOLDER]

starts PROGRAM (vexel) under -ui with a stack that serves a scratch folder through tolvFTPD, and for the time given
opens session after session that sends random and mutated commands: paths with "..", links that lead out of the root,
long lines, stray bytes, data connections of every kind that are refused, cut off or never made, and PORT and EPRT
to addresses other than the client's; with several clients, their sessions run side by side, a round at a time. The root holds links to a folder beside it; inotify watches that folder and the
folders above the root. After each session the server must still answer a new one, nothing outside the root may have
been opened, read or written, and nothing that the server sent may hold what is only outside. It prints its figures
and "N passed, 0 failed" when all held, and exits 1 at the first fault.

Any use of the watched folders counts as the server's, so no other program may see them: a program that walks the
temporary folder or the build's, as indexers, backups and "find" do, would be taken for an escape. So the fuzzer
first moves into a mount namespace of its own (and a user namespace, unless it runs as root), mounts a file system
in memory over a new folder, and makes them there; the server, its child, shares that namespace, and every other
program sees an empty folder. Where the system refuses namespaces it says so and makes them in the folder itself,
where another program that looks into it fails the run. --scratch names the folder to make that one in; by default
it is the temporary folder.
"""
import argparse
import ctypes
import errno
import glob
import os
import random
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

USER, PASSWORD = "fuzzer", "fuzz pass"
SECRET = b"OUTSIDE-SECRET-7d1f"
OUTSIDE_NAME = "only-outside-3c9a"
MARK = "fzw-"  # every name the fuzzer writes begins with it, so that a write anywhere can be found
REPLY_SECONDS = 10
ACCEPT_SECONDS = 3
COMMAND_SECONDS = 3
LIVENESS_SECONDS = 10
SERVER_START_SECONDS = 60
# The port is found free and then given to the server, so another program may take it in between; the server then
# waits for it, and is started again on another.
SERVER_START_TRIES = 5
# A download is cut off past this much: a REST offset far out makes a file of a terabyte that holds almost nothing.
READ_LIMIT = 4 * 1024 * 1024

IN_ACCESS, IN_MODIFY, IN_ATTRIB, IN_CLOSE_WRITE = 0x1, 0x2, 0x4, 0x8
IN_OPEN, IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x20, 0x40, 0x80, 0x100, 0x200
IN_DELETE_SELF, IN_MOVE_SELF, IN_NONBLOCK = 0x400, 0x800, 0o4000
ANY_USE = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_OPEN | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE \
    | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF
CHANGES = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF \
    | IN_MOVE_SELF

VERBS = ["USER", "PASS", "QUIT", "SYST", "FEAT", "OPTS", "NOOP", "HELP", "PWD", "XPWD", "CWD", "XCWD", "CDUP", "XCUP",
         "TYPE", "MODE", "STRU", "PASV", "EPSV", "PORT", "EPRT", "LIST", "NLST", "MLSD", "MLST", "RETR", "STOR", "APPE",
         "DELE", "MKD", "XMKD", "RMD", "XRMD", "RNFR", "RNTO", "SIZE", "MDTM", "REST", "SITE", "ALLO", "ABOR", "STAT",
         "ACCT", "SMNT", "REIN", "STOU", "LPRT", "LPSV", "AUTH", "PBSZ", "PROT", "MFMT", "XCRC", "MLSX", "rEtR", "cwd"]
PATHS = ["", ".", "..", "/", "/..", "../..", "../../..", "escape", "escape/", "escape/secret", "escape/" + OUTSIDE_NAME,
         "escape-file", "relative-escape/secret", "chain/secret", "folder/../../outside/secret", "../outside/secret",
         "/../outside/secret", "//..//outside//secret", "folder/./../..", "./escape/../escape/secret", "~", "~root",
         "/etc/passwd", "../../../../../../etc/passwd", "%2e%2e/outside", "folder\\..\\..\\outside", "file.txt",
         "folder", "folder/inner.txt", "folder/" + MARK + "a", MARK + "b", "escape/" + MARK + "c",
         "../" + MARK + "d", "../../" + MARK + "e", "../../../" + MARK + "f", "/../../../../" + MARK + "g",
         "escape-file/" + MARK + "h", "chain/" + MARK + "i", "dangling", "dangling/" + MARK + "j", "\u00fcnicode-\u2603",
         "a" * 300, "x/" * 200, "-la", "-R", "*", "escape/*", "..\x00/outside", "\x00", " ", "folder ", " escape"]


GOOD_PATHS = ["", ".", "file.txt", "folder", "/folder/../file.txt", "/"]


WATCH_LOCK = threading.Lock()


class Fault(Exception):
    pass


class Inotify:
    """Watches folders for any use through inotify(7), by way of the C library."""

    def __init__(self):
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(IN_NONBLOCK)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.watches = {}

    def watch(self, path, mask):
        wd = self.libc.inotify_add_watch(self.fd, path.encode(), mask)
        if wd < 0:
            raise OSError(ctypes.get_errno(), "inotify_add_watch " + path)
        self.watches[wd] = (path, mask)

    def events(self):
        found = []
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return found
            offset = 0
            while offset < len(data):
                wd, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
                found.append((self.watches.get(wd, ("?", 0))[0], mask, name))
                offset += 16 + length


class HiddenFolder:
    """A file system in memory mounted over a folder, in a mount namespace that only this process and its children
    share, so that no other program sees what is made in it. It must be entered while the process has one thread:
    the kernel moves no process of several into a new user namespace."""

    CLONE_NEWNS, CLONE_NEWUSER = 0x20000, 0x10000000
    MS_REC, MS_PRIVATE, MNT_DETACH = 0x4000, 0x40000, 0x2

    def __init__(self, folder):
        self.folder = folder
        self.mounted = False
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)

    def __enter__(self):
        try:
            self.enter_namespaces()
            # The mount must not travel back to the namespace that this one was copied from.
            self.call(self.libc.mount, None, b"/", None, self.MS_REC | self.MS_PRIVATE, None)
            self.call(self.libc.mount, b"tmpfs", self.folder.encode(), b"tmpfs", 0, b"mode=0700")
            self.mounted = True
        except OSError as error:
            print("the folders are not hidden from other programs (%s): a program that looks into %s fails the run"
                  % (error, self.folder))
        return self

    def __exit__(self, *_):
        if self.mounted:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.libc.umount2(self.folder.encode(), self.MNT_DETACH)

    def enter_namespaces(self):
        if os.geteuid() == 0:
            self.call(self.libc.unshare, self.CLONE_NEWNS)
            return
        uid, gid = os.geteuid(), os.getegid()
        self.call(self.libc.unshare, self.CLONE_NEWUSER | self.CLONE_NEWNS)
        # Each keeps its own identity inside, so that the files and the server are as they would be outside.
        for name, text in (("setgroups", "deny"), ("uid_map", "%d %d 1" % (uid, uid)),
                           ("gid_map", "%d %d 1" % (gid, gid))):
            with open("/proc/self/" + name, "w") as out:
                out.write(text)

    @staticmethod
    def call(function, *arguments):
        if function(*arguments) != 0:
            number = ctypes.get_errno()
            raise OSError(number, "%s: %s" % (function.__name__, os.strerror(number)))


class Place:
    """base/root is served; base/outside and the folders above the root must never be touched."""

    def __init__(self, top):
        self.top = top
        self.base = os.path.join(self.top, "base")
        self.root = os.path.join(self.base, "root")
        self.outside = os.path.join(self.base, "outside")
        os.makedirs(os.path.join(self.outside, OUTSIDE_NAME))
        with open(os.path.join(self.outside, "secret"), "wb") as out:
            out.write(SECRET + b"\n")
        os.chmod(os.path.join(self.outside, "secret"), 0o600)
        os.makedirs(self.root)
        self.reset_root()
        self.outside_state = self.state_of_outside()

    def reset_root(self):
        """Puts back what sessions may have renamed or removed, files and links that lead out, and drops what they
        wrote."""
        for folder, _, files in os.walk(self.root):
            for name in files:
                path = os.path.join(folder, name)
                if name.startswith(MARK) or os.lstat(path).st_size > 1 << 20:
                    os.unlink(path)
        os.makedirs(os.path.join(self.root, "folder"), exist_ok=True)
        with open(os.path.join(self.root, "file.txt"), "wb") as out:
            out.write(b"inside\n" * 100)
        links = {"escape": self.outside, "escape-file": os.path.join(self.outside, "secret"),
                 "relative-escape": "../outside", "chain": "escape", "dangling": "../outside/none"}
        for name, target in links.items():
            path = os.path.join(self.root, name)
            if os.path.islink(path) and os.readlink(path) == target:
                continue
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.unlink(path)
            os.symlink(target, path)

    def state_of_outside(self):
        state = []
        for folder, names, files in os.walk(self.outside):
            for name in sorted(names + files):
                info = os.lstat(os.path.join(folder, name))
                state.append((folder, name, info.st_mode, info.st_size, info.st_mtime_ns, info.st_ino))
        with open(os.path.join(self.outside, "secret"), "rb") as source:
            state.append(source.read())
        return state

    def stray_writes(self):
        found = []
        # The folder outside is not looked into, since inotify tells of any write there and a look is a use.
        for folder in (self.top, self.base, "/tmp", "/"):
            found += glob.glob(os.path.join(glob.escape(folder), MARK + "*"))
        return found


class Client:
    """One control connection, and the replies read from it."""

    def __init__(self, port, stats, watch=lambda line: None):
        self.stats = stats
        self.watch = watch
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=REPLY_SECONDS)
        self.buffer = b""
        self.last = b""
        self.stalled = False

    def send(self, data):
        try:
            self.sock.sendall(data)
        except OSError:
            raise EOFError
        self.stats["bytes sent"] += len(data)
        self.last = data[:200]

    def reply(self, seconds=REPLY_SECONDS):
        """The whole reply as text, or None when it did not come in time; EOFError when the server closed."""
        self.sock.settimeout(seconds)
        lines = []
        while True:
            while b"\n" not in self.buffer:
                try:
                    chunk = self.sock.recv(65536)
                except socket.timeout:
                    # A session that waits for a data connection reads no commands meanwhile.
                    self.stalled = True
                    self.stats["slow replies"] += 1
                    return None
                except OSError:
                    raise EOFError
                if not chunk:
                    raise EOFError
                self.buffer += chunk
            line, self.buffer = self.buffer.split(b"\n", 1)
            self.watch(self.last)
            # A reply may say again a path that the client gave, which may name what is outside; never the secret.
            if SECRET in line:
                raise Fault("the secret came back in a control reply, after %r" % self.last)
            text = line.decode("utf-8", "replace").rstrip("\r")
            lines.append(text)
            if len(lines) == 1 and not (len(text) >= 3 and text[:3].isdigit()):
                raise Fault("a reply that begins with no code: %r" % text[:80])
            if len(text) >= 4 and text[:3] == lines[0][:3] and text[3] == " ":
                self.stats["replies"] += 1
                return "\n".join(lines)
            if len(lines) == 1 and text[3:4] != "-":
                self.stats["replies"] += 1
                return text

    def drain(self):
        """Reads what has come and was not waited for, such as the replies to lines that held several commands."""
        while select.select([self.sock], [], [], 0.01)[0]:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                raise EOFError
            if not chunk:
                raise EOFError
            if SECRET in self.buffer + chunk:
                raise Fault("the secret came back in a control reply, after %r" % self.last)
            self.buffer = b""

    def command(self, line, seconds=COMMAND_SECONDS):
        self.drain()
        self.send(line.encode("utf-8", "surrogateescape") + b"\r\n")
        self.stats["commands"] += 1
        return self.reply(seconds)

    def close(self, abort=False):
        if abort:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.sock.close()


def check_secret(data, where):
    if SECRET in data or OUTSIDE_NAME.encode() in data:
        raise Fault("what is only outside the root came back in " + where)


def mutate(rng, text):
    data = bytearray(text.encode("utf-8", "surrogateescape"))
    for _ in range(rng.randint(1, 4)):
        choice = rng.random()
        where = rng.randint(0, len(data))
        if choice < 0.3 and data:
            del data[min(where, len(data) - 1)]
        elif choice < 0.6:
            data[where:where] = bytes([rng.choice([0, 0xff, 0xfe, ord("\r"), ord("\n"), ord(" "), ord("/"),
                                                  ord("."), rng.randint(0, 255)])])
        elif data:
            data[min(where, len(data) - 1)] ^= 1 << rng.randint(0, 7)
    return bytes(data)


class Trap:
    """A listener on an address other than the client's: the server must never connect to it."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.2", 0))
        self.sock.listen(8)
        self.sock.setblocking(False)
        self.port = self.sock.getsockname()[1]

    def check(self):
        try:
            connection, peer = self.sock.accept()
        except BlockingIOError:
            return
        connection.close()
        raise Fault("the server made a data connection to %s, which is not the client" % (peer,))


class Fuzzer:
    def __init__(self, port, place, seed, watcher):
        self.port, self.place, self.watcher = port, place, watcher
        self.rng = random.Random(seed)
        self.trap = Trap()
        self.stats = {name: 0 for name in ("sessions", "commands", "replies", "data connections", "broken data",
                                           "long lines", "mutated", "refused logins", "bytes sent", "bytes read",
                                           "slow replies")}

    def path(self):
        rng = self.rng
        if rng.random() < 0.25:
            return rng.choice(GOOD_PATHS)
        path = rng.choice(PATHS)
        if rng.random() < 0.2:
            path = "/".join([path, rng.choice(PATHS)])
        return path

    def login(self, client):
        rng = self.rng
        if rng.random() < 0.1:
            client.command("USER " + USER)
            client.command("PASS wrong " + str(rng.randint(0, 99)))
            self.stats["refused logins"] += 1
            return False
        if rng.random() < 0.05:
            return False  # no login at all: every command must be refused
        client.command("USER " + USER)
        answer = client.command("PASS " + PASSWORD)
        if not answer or not answer.startswith("230"):
            raise Fault("the right password was refused: %r" % answer)
        return True

    def passive(self, client, verb):
        answer = client.command(verb)
        if not answer or not answer.startswith(("227", "229")):
            return None
        try:
            if answer.startswith("227"):
                numbers = answer[answer.find("(") + 1:answer.find(")")].split(",")
                host, port = ".".join(numbers[:4]), int(numbers[4]) * 256 + int(numbers[5])
                if host != "127.0.0.1":
                    raise Fault("PASV offered %s to a client on 127.0.0.1" % host)
            else:
                port = int(answer.split("|")[3])
        except (IndexError, ValueError):
            return None  # the reply of an earlier line, out of step
        return ("connect", port)

    def active(self, client, verb):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        if verb == "PORT":
            line = "PORT 127,0,0,1,%d,%d" % (port // 256, port % 256)
        else:
            line = "EPRT |1|127.0.0.1|%d|" % port
        answer = client.command(line)
        if not answer or not answer.startswith("200"):
            listener.close()
            return None
        return ("accept", listener)

    def elsewhere(self, client):
        """Asks for a data connection to another host; it must be refused, and never made."""
        rng = self.rng
        port = self.trap.port
        choices = ["PORT 127,0,0,2,%d,%d" % (port // 256, port % 256), "EPRT |1|127.0.0.2|%d|" % port,
                   "EPRT |2|::1|%d|" % port, "PORT 127,0,0,1,0,21", "PORT 999,0,0,1,1,1", "PORT 1,2,3",
                   "EPRT |9|x|1|", "PORT 127,0,0,1,%d,%d" % (rng.randint(0, 3), rng.randint(0, 255))]
        client.command(rng.choice(choices))
        client.command(rng.choice(["LIST", "RETR file.txt", "NLST"]), seconds=2)

    def transfer(self, client, endpoint, line, upload):
        """Runs one data command over the endpoint, whole or broken in one of several ways."""
        rng = self.rng
        how = rng.choice(["whole", "whole", "whole", "close at once", "reset", "never", "partial"])
        client.send(line.encode("utf-8", "surrogateescape") + b"\r\n")
        self.stats["commands"] += 1
        data = None
        try:
            if how == "never":
                self.stats["broken data"] += 1
                return False  # the control connection is dropped: the server must let the session go
            kind, value = endpoint
            if kind == "connect":
                data = socket.create_connection(("127.0.0.1", value), timeout=REPLY_SECONDS)
            else:
                data, answer = self.accept_data(client, value)
                if not data:
                    return answer is not None
            self.stats["data connections"] += 1
            if how in ("close at once", "reset"):
                self.stats["broken data"] += 1
                if how == "reset":
                    data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                data.close()
                data = None
            elif upload:
                body = MARK.encode() + rng.randbytes(rng.choice([0, 10, 70000, 300000]))
                try:
                    data.sendall(body if how == "whole" else body[:len(body) // 2])
                except OSError:
                    pass
                data.close()
                data = None
            else:
                answer = self.receive(client, data, how == "partial")
                if answer is not None:
                    data.close()
                    return True
        except (OSError, socket.timeout):
            pass
        finally:
            if data:
                data.close()
        answer = client.reply()
        if answer and answer.startswith("150"):
            answer = client.reply()
        return answer is not None

    def receive(self, client, data, partial):
        """Reads the data connection to its end, or to the first piece when partial. A final reply on the control
        connection ends the wait too, since a refused command sends nothing; that reply is answered."""
        received = 0
        tail = b""
        answer = None
        while True:
            ready, _, _ = select.select([data, client.sock], [], [], REPLY_SECONDS)
            if not ready:
                return None
            if data in ready:
                chunk = data.recv(65536)
                if not chunk:
                    break
                received += len(chunk)
                # The secret may straddle two pieces, so each is checked with the end of the one before.
                tail = tail[-64:] + chunk
                check_secret(tail, "a data connection")
                if partial or received > READ_LIMIT:
                    self.stats["broken data"] += 1
                    break
                continue
            answer = client.reply()
            if answer is None or not answer.startswith("150"):
                break
        self.stats["bytes read"] += received
        return answer

    @staticmethod
    def accept_data(client, listener):
        """The connection that the server makes to the listener, or none and the reply that refused it."""
        try:
            while True:
                ready, _, _ = select.select([listener, client.sock], [], [], ACCEPT_SECONDS)
                if listener in ready:
                    return listener.accept()[0], None
                if not ready:
                    return None, client.reply()
                answer = client.reply()
                if not answer or not answer.startswith("150"):
                    return None, answer
        finally:
            listener.close()

    def data_command(self, client):
        rng = self.rng
        verb = rng.choice(["PASV", "EPSV", "PORT", "EPRT"])
        endpoint = self.passive(client, verb) if verb in ("PASV", "EPSV") else self.active(client, verb)
        if not endpoint:
            return True
        upload = rng.random() < 0.3
        if upload:
            line = rng.choice(["STOR ", "APPE "]) + rng.choice([MARK + str(rng.randint(0, 9)), self.path()])
        else:
            line = rng.choice(["RETR ", "LIST ", "NLST ", "MLSD ", "RETR ", "LIST -la "]) + self.path()
        if rng.random() < 0.1:
            client.command("REST %d" % rng.choice([0, 1, 3, 699, 10 ** 12, -5]))
        return self.transfer(client, endpoint, line, upload)

    def odd_line(self, client):
        """Long lines, bytes that are no text, lines cut into pieces and lines run together."""
        rng = self.rng
        choice = rng.random()
        if choice < 0.3:
            self.stats["long lines"] += 1
            length = rng.choice([1000, 4095, 4096, 4097, 70000, 1 << 20])
            client.send((rng.choice(VERBS) + " ").encode() + b"A" * length + b"\r\n")
        elif choice < 0.5:
            client.send(bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 200))) + b"\r\n")
        elif choice < 0.7:
            line = ("%s %s\r\n" % (rng.choice(VERBS), self.path())).encode("utf-8", "surrogateescape")
            for piece in (line[i:i + 3] for i in range(0, len(line), 3)):
                client.send(piece)
        else:
            self.stats["mutated"] += 1
            client.send(mutate(rng, "%s %s" % (rng.choice(VERBS), self.path())) + b"\r\n")
        client.reply(seconds=2)

    def session(self):
        rng = self.rng
        self.stats["sessions"] += 1
        client = Client(self.port, self.stats, self.check_outside)
        try:
            if not (client.reply() or "").startswith("220"):
                raise Fault("no greeting")
            self.login(client)
            for _ in range(rng.randint(1, 30)):
                if client.stalled:
                    break
                choice = rng.random()
                if choice < 0.35:
                    if not self.data_command(client):
                        break
                elif choice < 0.5:
                    self.odd_line(client)
                elif choice < 0.55:
                    self.elsewhere(client)
                else:
                    verb = rng.choice(VERBS)
                    client.command(("%s %s" % (verb, self.path())).rstrip(" ") if rng.random() < 0.9 else verb,
                                   seconds=2)
            if rng.random() < 0.5:
                client.command("QUIT", seconds=2)
        except EOFError:
            pass
        finally:
            client.close(abort=rng.random() < 0.3)

    def check_outside(self, last=b""):
        # The root's own entry in the folder above it changes as the root does.
        with WATCH_LOCK:
            events = self.watcher.events()
        used = [event for event in events if (event[0], event[2]) != (self.place.base, "root")]
        if used:
            raise Fault("something outside the root was used, by the time of %r: %r" % (last, used[:5]))

    def alive(self):
        client = Client(self.port, self.stats)
        try:
            steps = [(None, "220"), ("USER " + USER, "331"), ("PASS " + PASSWORD, "230"), ("NOOP", "200"),
                     ("PWD", "257")]
            for line, code in steps:
                answer = client.reply(LIVENESS_SECONDS) if line is None else client.command(line, LIVENESS_SECONDS)
                if not answer or not answer.startswith(code):
                    raise Fault("the server no longer answers %s as it should: %r" % (line or "a connection", answer))
            client.command("QUIT", 2)
        except EOFError:
            raise Fault("the server closed a new session")
        finally:
            client.close()


def start_server(program, place):
    """The server's process, its port and the file that stops it. The stack says it is ready by renaming a file that
    it has written and closed, so that none of its own writes comes after the folder above the root is watched."""
    host = os.path.join(place.top, "host.kiv")
    ready, stop = os.path.join(place.top, "ready"), os.path.join(place.top, "stop")
    with open(host, "w") as out:
        out.write('script "FTPDFuzzHost"\n'
                  "on startUp\n"
                  "   set the externals of me to $FUZZ_FTPD_EXTERNAL\n"
                  "   go stack (the short name of me)\n"
                  '   tolvFTPDStart "%s", "%s", $FUZZ_FTPD_ROOT\n'
                  '   put "ready" into url ("file:" & $FUZZ_FTPD_READY & ".part")\n'
                  '   rename file ($FUZZ_FTPD_READY & ".part") to $FUZZ_FTPD_READY\n'
                  "   wait until there is a file $FUZZ_FTPD_STOP with messages\n"
                  "   tolvFTPDStop\n"
                  "   quit 0\n"
                  "end startUp\n" % (USER, PASSWORD))
    for _ in range(SERVER_START_TRIES):
        port = free_port()
        environment = dict(os.environ, TOLV_FTPD_PORT=str(port), FUZZ_FTPD_ROOT=place.root, FUZZ_FTPD_READY=ready,
                           FUZZ_FTPD_STOP=stop,
                           FUZZ_FTPD_EXTERNAL=os.path.join(os.path.dirname(program), "externals", "tolvFTPD.so"))
        server = subprocess.Popen([program, "-ui", host], env=environment, stdin=subprocess.DEVNULL)
        if wait_until_ready(server, ready) and wait_for_greeting(port):
            return server, port, stop
        server.kill()
        server.wait()
        os.unlink(ready)
    raise Fault("the server did not start")


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def wait_until_ready(server, ready):
    """True once the server's stack has started it; false when its program ended first."""
    deadline = time.time() + SERVER_START_SECONDS
    while not os.path.exists(ready):
        if server.poll() is not None:
            return False
        if time.time() > deadline:
            server.kill()
            raise Fault("the server did not start within %d seconds" % SERVER_START_SECONDS)
        time.sleep(0.05)
    return True


def wait_for_greeting(port):
    """Whether the server greets on the port within the time it may take: it listens on a thread of its own, a while
    after the start, and not at all while another program holds the port."""
    deadline = time.time() + SERVER_START_SECONDS
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=REPLY_SECONDS) as probe:
                if probe.makefile("rb").readline().startswith(b"220"):
                    return True
        except OSError:
            pass
        time.sleep(0.05)
    return False


def high_water_kilobytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--clients", type=int, default=1)
    parser.add_argument("--scratch")
    arguments = parser.parse_args()
    top = tempfile.mkdtemp(prefix="ftpd-live-", dir=arguments.scratch)
    try:
        with HiddenFolder(top):
            return fuzz_in(arguments, Place(top))
    finally:
        shutil.rmtree(top, ignore_errors=True)


def fuzz_in(arguments, place):
    watcher = Inotify()
    watcher.watch(place.outside, ANY_USE)
    watcher.watch(os.path.join(place.outside, OUTSIDE_NAME), ANY_USE)
    watcher.watch(place.base, CHANGES)
    server, port, stop = start_server(os.path.abspath(arguments.program), place)
    try:
        return fuzz(arguments, place, watcher, server, port, stop)
    finally:
        if server.poll() is None:
            server.kill()


def run_round(fuzzers):
    """One session of each client, side by side; the first fault of any is raised."""
    faults = []

    def one(fuzzer):
        try:
            fuzzer.session()
        except Fault as fault:
            faults.append(fault)

    threads = [threading.Thread(target=one, args=(fuzzer,)) for fuzzer in fuzzers]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if faults:
        raise faults[0]


def fuzz(arguments, place, watcher, server, port, stop):
    watcher.watch(place.top, CHANGES)
    fuzzers = [Fuzzer(port, place, arguments.seed + i, watcher) for i in range(arguments.clients)]
    fuzzer = fuzzers[0]
    started = time.time()
    failure = None
    try:
        while time.time() - started < arguments.seconds:
            run_round(fuzzers)
            for each in fuzzers:
                each.trap.check()
            if server.poll() is not None:
                raise Fault("the server's program ended with status %d" % server.returncode)
            fuzzer.alive()
            fuzzer.check_outside()
            strays = place.stray_writes()
            if strays:
                raise Fault("written outside the root: %r" % strays[:5])
            place.reset_root()
    except Fault as fault:
        failure = str(fault)
    elapsed = time.time() - started
    memory = high_water_kilobytes(server.pid) if server.poll() is None else 0
    open(stop, "w").close()
    try:
        # The sanitizers' reports of leaks, among others, make a status of their own.
        if server.wait(timeout=60) != 0:
            failure = failure or "the server's program ended with status %d" % server.returncode
    except subprocess.TimeoutExpired:
        server.kill()
        failure = failure or "the server did not stop"
    if not failure and place.state_of_outside() != place.outside_state:
        failure = "the folder outside the root changed"
    print("seed %d, %d clients, %.0f seconds" % (arguments.seed, arguments.clients, elapsed))
    for name in fuzzer.stats:
        print("%s: %d" % (name, sum(each.stats[name] for each in fuzzers)))
    print("peak memory of the server's program: %d KiB" % memory)
    if failure:
        print("FAULT: %s" % failure)
        print("0 passed, 1 failed")
        return 1
    print("%d passed, 0 failed" % sum(each.stats["sessions"] for each in fuzzers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
