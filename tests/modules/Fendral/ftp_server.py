#!/usr/bin/python3
"""Loopback FTP server for the update tests.

Serves --root to one account on 127.0.0.1 at a free port; the password is the first line
of standard input, so it never shows in a process listing. Prints "PORT <n>" once it
accepts connections. --throttle limits downloads to that many bytes per second.
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--throttle", type=int, default=0)
    args = parser.parse_args()
    password = sys.stdin.readline().rstrip("\n")

    logging.basicConfig(level=logging.CRITICAL)
    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, password, args.root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    if args.throttle:
        dtp = ThrottledDTPHandler
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
