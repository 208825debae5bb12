#!/usr/bin/python3
"""A real FTP server for the network tests: pyftpdlib on 127.0.0.1 at a free port.

Usage: ftpserver.py ROOT READY_FILE USER PASSWORD
Serves ROOT to USER and to anonymous logins, writes the port it listens on into
READY_FILE once it accepts connections, and ends when the test puts a file "stop"
beside READY_FILE or removes that directory.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

import peerlife


class Handler(FTPHandler):
    # The client's active mode names its host's own address, not the loopback one.
    permit_foreign_addresses = True
    banner = "Norvane test server ready."
    # A refused login is answered at once: the tests need no brute-force guard.
    auth_failed_timeout = 0


def main():
    root, ready, user, password = sys.argv[1:5]
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    authorizer.add_anonymous(root)
    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    peerlife.announce(ready, port)
    server.serve_forever()


if __name__ == "__main__":
    main()
