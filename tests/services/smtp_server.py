#!/usr/bin/python3
"""A loopback SMTP server for the mail tests, built on aiosmtpd.

It listens on 127.0.0.1 on a free port of its own choosing and prints "PORT <n>" on the first line of its
output once it accepts connections. Each message it accepts is written to the mail folder as <n>.eml (the
bytes exactly as received) with <n>.json beside it: the envelope, whether the session ran over TLS, the
login used, and the message as Python's own e-mail parser reads it (decoded headers, body, attachments with
their SHA-256). The .json file appears last, so a reader that sees it finds both complete.

Modes: plain (no TLS), starttls (TLS offered and required before MAIL), implicit (TLS from the first byte).
--silent-after data or quit makes the server stop answering once it has the message (never replying to the
end of the data), or once it is asked to QUIT (the message itself accepted). Stopped by SIGTERM.
"""

import argparse
import asyncio
import email
import email.policy
import hashlib
import json
import logging
import os
import signal
import socket
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class FolderHandler:
    def __init__(self, folder, silent_after=None):
        self.folder = folder
        self.silent_after = silent_after
        self.count = 0

    async def handle_QUIT(self, server, session, envelope):
        if self.silent_after == "quit":
            await asyncio.sleep(3600)
        return "221 Bye"

    async def handle_DATA(self, server, session, envelope):
        if self.silent_after == "data":
            await asyncio.sleep(3600)
        self.count += 1
        base = os.path.join(self.folder, "%d" % self.count)
        raw = envelope.original_content or envelope.content
        with open(base + ".eml.tmp", "wb") as f:
            f.write(raw)
        os.replace(base + ".eml.tmp", base + ".eml")

        ssl_object = server.transport.get_extra_info("ssl_object") if server.transport else None
        login = None
        if session.auth_data is not None and isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login.decode("utf-8", "replace")
        message = email.message_from_bytes(raw, policy=email.policy.default)
        attachments = []
        body = None
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                payload = part.get_payload(decode=True) or b""
                attachments.append({
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "size": len(payload),
                    "sha256": hashlib.sha256(payload).hexdigest(),
                })
            elif body is None and part.get_content_type() == "text/plain":
                body = part.get_content()
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": ssl_object is not None,
            "tls_version": ssl_object.version() if ssl_object is not None else None,
            "login": login,
            "headers": {k: str(v) for k, v in message.items()},
            "header_names": [k for k, _ in message.items()],
            "content_type": message.get_content_type(),
            "defects": [type(d).__name__ for part in message.walk() for d in part.defects],
            "body": body,
            "attachments": attachments,
        }
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["plain", "starttls", "implicit"], required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--silent-after", choices=["data", "quit"])
    args = parser.parse_args()
    # Nobody reads the server's chatter; keep only real errors so its pipe never fills.
    logging.basicConfig(level=logging.ERROR)
    warnings.simplefilter("ignore")

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    handler = FolderHandler(args.folder, args.silent_after)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        kwargs = dict(hostname="localhost", loop=loop)
        if args.user is not None:
            # Over implicit TLS the whole session is encrypted, but aiosmtpd only knows about STARTTLS.
            kwargs.update(authenticator=authenticator, auth_required=True,
                          auth_require_tls=(args.mode != "implicit"))
        if args.mode == "starttls":
            kwargs.update(tls_context=context, require_starttls=True)
        return SMTP(handler, **kwargs)

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    server = loop.run_until_complete(
        loop.create_server(factory, sock=sock, ssl=context if args.mode == "implicit" else None))
    print("PORT %d" % sock.getsockname()[1], flush=True)

    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.run_until_complete(server.wait_closed())
        loop.close()


if __name__ == "__main__":
    sys.exit(main())
