#!/usr/bin/python3
"""Loopback FTP server for the update tests.

Serves --root to one account on 127.0.0.1 at a free port; the password is the first line
of standard input, so it never shows in a process listing. Prints "PORT <n>" once it
accepts connections. --throttle limits downloads to that many bytes per second (without TLS);
--tls PEM (certificate and key) requires TLS on the control and data connections;
--anonymous also lets the anonymous user in; --commands FILE records each command the
server receives, one line each: its name and "tls" or "clear".
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class EarlyHandshakeDTPHandler(TLS_DTPHandler):
    """curl begins the TLS handshake on a data connection before it sends RETR; the
    stock handler takes those early bytes for a closed connection."""

    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()


def recording(base, path):
    class Recording(base):
        def pre_process_command(self, line, cmd, arg):
            secure = getattr(self, "_ssl_established", False)
            with open(path, "a") as log:
                log.write("%s %s\n" % (cmd, "tls" if secure else "clear"))
            return super().pre_process_command(line, cmd, arg)

    return Recording


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--tls")
    parser.add_argument("--anonymous", action="store_true")
    parser.add_argument("--commands")
    args = parser.parse_args()
    password = sys.stdin.readline().rstrip("\n")

    logging.basicConfig(level=logging.CRITICAL)
    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, password, args.root, perm="elr")
    if args.anonymous:
        authorizer.add_anonymous(args.root)
    handler = TLS_FTPHandler if args.tls else FTPHandler
    if args.commands:
        handler = recording(handler, args.commands)
    handler.authorizer = authorizer
    if args.tls:
        handler.certfile = args.tls
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = EarlyHandshakeDTPHandler
        # Clients resume the control connection's TLS session on the data connections,
        # which OpenSSL refuses without a session id context.
        handler.get_ssl_context().set_session_id(b"quaxel-test")
    if args.throttle:
        dtp = ThrottledDTPHandler
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
