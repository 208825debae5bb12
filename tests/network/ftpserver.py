#!/usr/bin/python3
"""A real FTP server for the network tests: pyftpdlib on 127.0.0.1 at a free port.

Usage: ftpserver.py ROOT READY_FILE USER PASSWORD [IDLE_SECONDS]
Serves ROOT to USER and to anonymous logins, writes the port it listens on into
READY_FILE once it accepts connections, and ends when the test puts a file "stop"
beside READY_FILE or removes that directory. IDLE_SECONDS is how long a session may
stay idle before the server closes it (default 300, as pyftpdlib's); each session
that ends appends a line to the file "sessions" beside READY_FILE.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

import peerlife


class Handler(FTPHandler):
    banner = "Norvane test server ready."
    # A refused login is answered at once: the tests need no brute-force guard.
    auth_failed_timeout = 0
    sessions_file = None

    def on_disconnect(self):
        try:
            with open(self.sessions_file, "a") as f:
                f.write("ended\n")
        except OSError:
            pass  # the test that counted them has gone


def main():
    root, ready, user, password = sys.argv[1:5]
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    authorizer.add_anonymous(root)
    Handler.authorizer = authorizer
    Handler.sessions_file = os.path.join(os.path.dirname(os.path.abspath(ready)), "sessions")
    if len(sys.argv) > 5:
        Handler.timeout = int(sys.argv[5])
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    peerlife.announce(ready, port)
    # A poll that ends now and then runs the calls that a close schedules (the
    # session's end is noted by one), also when no other event follows it.
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
