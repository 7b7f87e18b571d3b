#!/usr/bin/env python3
"""A loopback server that times a client filling a NAMES or LIST burst.

It welcomes one client, confirms its JOIN of #bench and then writes the
bursts of bench/ui_list_burst_bench.cpp: a NAMES reply of 100,000 names
(353 lines of 30, then 366) or, once the client asks with LIST, a listing
of 100,000 channels (322 lines, then 323). A PING follows the burst; the
figure is from the burst's first byte written until the client's PONG to
it, which it can only send after it has read everything before. The same
method times any client, so figures of several clients compare.

    list_burst_server.py names|list PORT [--runs N] [--log FILE]

Start it, then point the client at 127.0.0.1:PORT with #bench as a
channel to join (and /list typed or sent at start for `list`). It serves
--runs clients one after another, printing one line each.
"""

import argparse
import socket
import sys
import time

ITEMS = 100_000
NAMES_PER_LINE = 30


def names_burst(nick):
    lines = []
    for first in range(0, ITEMS, NAMES_PER_LINE):
        names = []
        for k in range(first, min(first + NAMES_PER_LINE, ITEMS)):
            prefix = "@" if k % 10 == 1 else "+" if k % 10 == 2 else ""
            names.append(f"{prefix}member{k}")
        lines.append(f":bench.server 353 {nick} = #bench :{' '.join(names)} \r\n")
    lines.append(f":bench.server 366 {nick} #bench :End of /NAMES list.\r\n")
    return "".join(lines).encode()


def list_burst(nick):
    lines = [f":bench.server 321 {nick} Channel :Users  Name\r\n"]
    for k in range(ITEMS):
        lines.append(f":bench.server 322 {nick} #channel{k} {k % 500 + 1} "
                     f":[+nt] the topic of channel {k}\r\n")
    lines.append(f":bench.server 323 {nick} :End of /LIST\r\n")
    return "".join(lines).encode()


class Client:
    def __init__(self, conn, log):
        self.conn = conn
        self.buffer = b""
        self.log = log

    def lines(self):
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.rstrip(b"\r").decode("utf-8", "replace")
                if self.log:
                    self.log.write(f"<< {text}\n")
                yield text
            data = self.conn.recv(65536)
            if not data:
                return
            self.buffer += data

    def send(self, data):
        self.conn.sendall(data if isinstance(data, bytes) else data.encode())


def command_of(line):
    words = line.split(" ")
    if words and words[0].startswith(":"):
        words = words[1:]
    return (words[0].upper() if words else ""), words[1:]


def serve(conn, mode, log):
    client = Client(conn, log)
    nick = "bench"
    welcomed = False
    burst = None
    started = None
    for line in client.lines():
        command, args = command_of(line)
        if command == "NICK" and args:
            nick = args[0].lstrip(":")
        elif command == "USER" and not welcomed:
            welcomed = True
            client.send(f":bench.server 001 {nick} :Welcome to the bench network {nick}\r\n"
                        f":bench.server 376 {nick} :End of /MOTD command.\r\n")
        elif command == "PING":
            client.send(f":bench.server PONG bench.server :{args[-1].lstrip(':') if args else ''}\r\n")
        elif command == "CAP" and args and args[0].upper() == "LS":
            client.send(f":bench.server CAP * LS :\r\n")
        elif command == "JOIN" and args and args[0].lstrip(":").lower() == "#bench":
            client.send(f":{nick}!u@127.0.0.1 JOIN :#bench\r\n"
                        f":bench.server 353 {nick} = #bench :{nick}\r\n"
                        f":bench.server 366 {nick} #bench :End of /NAMES list.\r\n"
                        "PING :joined\r\n")
        elif command == "PONG" and args and args[-1].lstrip(":") == "joined":
            if mode == "names" and burst is None:
                burst = names_burst(nick)
                started = time.monotonic()
                client.send(burst + b"PING :burst\r\n")
        elif command == "LIST" and mode == "list" and burst is None:
            burst = list_burst(nick)
            started = time.monotonic()
            client.send(burst + b"PING :burst\r\n")
        elif command == "PONG" and args and args[-1].lstrip(":") == "burst":
            return time.monotonic() - started
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["names", "list"])
    parser.add_argument("port", type=int)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--log")
    options = parser.parse_args()
    log = open(options.log, "w") if options.log else None
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", options.port))
    listener.listen(1)
    print(f"listening {options.port}", flush=True)
    for _ in range(options.runs):
        conn, _ = listener.accept()
        with conn:
            seconds = serve(conn, options.mode, log)
            if seconds is None:
                print(f"{options.mode}: the client left before its PONG", flush=True)
            else:
                print(f"{options.mode}: {seconds:.3f} s, {ITEMS / seconds:,.0f} items/s",
                      flush=True)
            # Hold the connection a moment so the client is not told of a
            # close while it still paints; then drop it.
            time.sleep(0.5)
    return 0


if __name__ == "__main__":
    sys.exit(main())
