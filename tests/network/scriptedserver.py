#!/usr/bin/python3
"""A scripted FTP peer for protocol faults: it plays one script to one client.

Usage: scriptedserver.py SCRIPT READY_FILE LOG_FILE
Script lines (Python escapes allowed in TEXT):
  send TEXT     sends TEXT and CR LF
  raw TEXT      sends TEXT as it is
  expect WORD   reads one line from the client; it must begin with WORD
  pasv ADDRESS  opens a data listener and sends a 227 reply naming ADDRESS and its port
  data TEXT     accepts the data connection, sends TEXT and closes it
  port TEXT     connects to the address of the client's last PORT, sends TEXT, closes
  foreign TEXT  the same from another host (127.0.0.2); logs FOREIGN CLOSED once the
                client has closed that connection without reading it
  flood TEXT    sends TEXT and CR LF over and over until the client goes
  floodraw TEXT sends TEXT without line ends over and over until the client goes
  silent        answers nothing more: logs the client's lines until it goes
  close         closes the control connection at once
Every line the client sends is appended to LOG_FILE (a password as PASS ***); after
the script, the lines that still come are logged (QUIT is answered with 221, anything
else with 500) until the client closes, then END.
The server ends when the test puts a file "stop" beside READY_FILE or removes that
directory.
"""
import codecs
import socket
import sys
import time

import peerlife


class Peer:
    def __init__(self, conn, log):
        self.conn = conn
        self.log = log
        self.pending = b""
        self.listener = None
        self.port_target = None

    def note(self, text):
        self.log.write(text + "\n")
        self.log.flush()

    def read_line(self):
        while b"\n" not in self.pending:
            chunk = self.conn.recv(4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        text = line.rstrip(b"\r").decode("latin-1")
        self.note("PASS ***" if text.upper().startswith("PASS ") else text)
        if text.upper().startswith("PORT "):
            numbers = [int(n) for n in text[5:].split(",")]
            self.port_target = (".".join(str(n) for n in numbers[:4]), numbers[4] * 256 + numbers[5])
        return text

    def connect_back(self, source):
        data = socket.socket()
        data.bind((source, 0))
        data.connect(self.port_target)
        return data

    def flood(self, chunk):
        # A client that stops reading fills the buffers: the send then fails or stalls.
        self.conn.settimeout(30)
        for _ in range(1000000):
            self.conn.sendall(chunk)

    def run(self, script):
        for command, _, text in script:
            text = codecs.decode(text, "unicode_escape")
            if command == "send":
                self.conn.sendall(text.encode("latin-1") + b"\r\n")
            elif command == "raw":
                self.conn.sendall(text.encode("latin-1"))
            elif command == "expect":
                line = self.read_line()
                if line is None or not line.upper().startswith(text.upper()):
                    self.note("UNEXPECTED")
                    return False
            elif command == "pasv":
                self.listener = socket.socket()
                self.listener.bind(("127.0.0.1", 0))
                self.listener.listen(1)
                port = self.listener.getsockname()[1]
                numbers = text.replace(".", ",") + ",%d,%d" % (port // 256, port % 256)
                self.conn.sendall(b"227 Entering Passive Mode (" + numbers.encode() + b")\r\n")
            elif command == "data":
                data, _ = self.listener.accept()
                data.sendall(text.encode("latin-1"))
                data.close()
            elif command == "port":
                data = self.connect_back("127.0.0.1")
                data.sendall(text.encode("latin-1"))
                data.close()
            elif command == "foreign":
                data = self.connect_back("127.0.0.2")
                data.sendall(text.encode("latin-1"))
                data.settimeout(30)
                try:
                    while data.recv(4096):
                        pass
                    self.note("FOREIGN CLOSED")
                except OSError:
                    self.note("FOREIGN CLOSED")
                data.close()
            elif command == "flood":
                self.flood(text.encode("latin-1") + b"\r\n")
                return False
            elif command == "floodraw":
                self.flood(text.encode("latin-1"))
                return False
            elif command == "silent":
                while self.read_line() is not None:
                    pass
                return False
            elif command == "close":
                self.conn.close()
                return False
        return True


def main():
    script_file, ready, log_file = sys.argv[1:4]
    with open(script_file) as f:
        script = [line.rstrip("\n").partition(" ") for line in f if line.strip()]
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    peerlife.announce(ready, listener.getsockname()[1])
    conn, _ = listener.accept()
    with open(log_file, "a") as log:
        peer = Peer(conn, log)
        try:
            if peer.run(script):
                while True:
                    line = peer.read_line()
                    if line is None:
                        break
                    conn.sendall(b"221 Bye\r\n" if line.upper() == "QUIT" else b"500 Unexpected\r\n")
        except OSError:
            pass
        peer.note("END")
    conn.close()
    while True:
        time.sleep(1)


if __name__ == "__main__":
    main()
