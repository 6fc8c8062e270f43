#!/usr/bin/python3
"""Loopback SMTP server for the mail tests.

Listens on 127.0.0.1 at a free port, prints "PORT <n>" once it accepts connections, and
writes each delivered message to <outdir>/<n>.json: the envelope, the subject and body as
Python's e-mail package decodes them, the raw message, and whether AUTH and TLS were used.
While the file <outdir>/hold exists, a message is not answered: the server creates
<outdir>/held and waits until the hold file is removed.
Every AUTH command, accepted or not, adds a line to <outdir>/auth-attempts.txt, saying
whether it came over TLS.
"""
import argparse
import asyncio
import email
import json
import logging
import os
import ssl
import warnings
from email import policy

from aiosmtpd.smtp import SMTP, AuthResult, syntax


class RecordingSMTP(SMTP):
    def __init__(self, handler, outdir, **kwargs):
        super().__init__(handler, **kwargs)
        self.outdir = outdir

    @syntax("AUTH <mechanism>")
    async def smtp_AUTH(self, arg):
        with open(os.path.join(self.outdir, "auth-attempts.txt"), "a", encoding="utf-8") as out:
            out.write("tls\n" if self._tls_protocol else "plain\n")
        return await super().smtp_AUTH(arg)


class Recorder:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        hold = os.path.join(self.outdir, "hold")
        if os.path.exists(hold):
            open(os.path.join(self.outdir, "held"), "w").close()
            while os.path.exists(hold):
                await asyncio.sleep(0.02)
        self.count += 1
        raw = envelope.original_content
        message = email.message_from_bytes(raw, policy=policy.default)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": str(message["subject"]),
            "body": message.get_content(),
            "raw": raw.decode("utf-8", "replace"),
            "authenticated": bool(session.authenticated),
            "tls": session.ssl is not None,
        }
        path = os.path.join(self.outdir, "%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as out:
            json.dump(record, out, ensure_ascii=False)
        os.replace(path + ".tmp", path)
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--outdir", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    tls_context = None
    if args.cert:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == args.user and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False)

    recorder = Recorder(args.outdir)
    warnings.simplefilter("ignore")
    # Refused handshakes and logins are what some tests want; they need no traceback.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    def factory():
        return RecordingSMTP(recorder, args.outdir, hostname="localhost", decode_data=False, tls_context=tls_context,
                    require_starttls=False, auth_required=bool(args.user), auth_require_tls=False,
                    authenticator=authenticator if args.user else None)

    async def serve():
        server = await asyncio.get_running_loop().create_server(factory, host="127.0.0.1", port=0)
        print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
        await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
