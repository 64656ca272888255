#!/usr/bin/env python3
"""A small DX cluster node for the real-terminal tests.

It listens on a free localhost port (written to PORTFILE), greets each
connection with a login prompt as the nodes do ("login: ", no line end),
reads the call, and then sends what the test asks for through the FIFO:

  line TEXT   TEXT (Python escapes: \\x1b, \\xff ...) and CR LF
  raw TEXT    TEXT as it is, no line end
  fill N      N bytes of "A" with no line end
  spots N     N "DX de" spots on 20 m with distinct calls
  drop        close the connection (the client is to come back)

Events go to LOGFILE, one a line: "connected N", "login CALL".
"""
import os
import select
import socket
import sys


def unescape(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def main():
    portfile, fifo, logfile = sys.argv[1:4]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    control = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    log = open(logfile, "a", buffering=1)
    with open(portfile + ".tmp", "w") as f:
        f.write(str(server.getsockname()[1]))
    os.rename(portfile + ".tmp", portfile)
    client, connections, pending, login = None, 0, b"", b""
    while True:
        watch = [server, control] + ([client] if client else [])
        ready, _, _ = select.select(watch, [], [])
        if server in ready:
            new, _ = server.accept()
            if client:
                client.close()
            client, login = new, b""
            connections += 1
            log.write("connected %d\n" % connections)
            client.sendall(b"Hello from the test node\r\nlogin: ")
        if client and client in ready:
            data = client.recv(4096)
            if not data:
                client.close()
                client = None
            else:
                login += data
                if b"\n" in login:
                    call = login.split(b"\r")[0].split(b"\n")[0].decode("latin-1")
                    log.write("login %s\n" % call)
                    client.sendall(b"Hello %s, this is TEST-NODE\r\n%s de TEST-NODE >\r\n"
                                   % (call.encode(), call.encode()))
                    login = b""
        if control in ready:
            pending += os.read(control, 65536)
            while b"\n" in pending:
                command, pending = pending.split(b"\n", 1)
                verb, _, arg = command.decode("latin-1").partition(" ")
                if verb == "drop" and client:
                    client.close()
                    client = None
                elif client is None:
                    continue
                elif verb == "line":
                    client.sendall(unescape(arg) + b"\r\n")
                elif verb == "raw":
                    client.sendall(unescape(arg))
                elif verb == "fill":
                    client.sendall(b"A" * int(arg))
                elif verb == "spots":
                    burst = b"".join(
                        b"DX de K1TTT:     14%03d.%d  W%dB%s        cq test      1200Z\r\n"
                        % (i % 300 + 1, i % 10, i % 10, chr(65 + i // 10 % 26).encode() * 2)
                        for i in range(int(arg)))
                    client.sendall(burst)
                log.write("did %s\n" % verb)


if __name__ == "__main__":
    main()
