#!/usr/bin/env python3
# A loopback SMTP server for the mail tests. Listens on 127.0.0.1 on a free port, prints the
# port on its first line, and writes each message it receives into the given folder as
# m<N>.json (envelope, headers, body and attachments in base64). With a user and password
# it requires AUTH (over the plain connection, as a test server). With --sem-resposta it takes
# each message whole and never answers its final ".". While a file "segura" stands in the
# folder, each message waits (at most a minute) for a file "solta" before it is answered, so a
# test can look at the client while it is surely still there. Ends when its input closes.
import asyncio, base64, email, email.policy, json, logging, os, sys, warnings
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

warnings.simplefilter("ignore")
logging.disable(logging.WARNING)
sem_resposta = "--sem-resposta" in sys.argv
args = [a for a in sys.argv[1:] if a != "--sem-resposta"]
pasta = args[0]
user = args[1].encode() if len(args) > 1 else None
pwd = args[2].encode() if len(args) > 2 else None


class Handler:
    n = 0

    async def handle_DATA(self, server, session, envelope):
        if sem_resposta:
            with open(os.path.join(pasta, "recebida"), "w"):
                pass
            await asyncio.sleep(3600)
        if os.path.exists(os.path.join(pasta, "segura")):
            for _ in range(1200):
                if os.path.exists(os.path.join(pasta, "solta")):
                    break
                await asyncio.sleep(0.05)
        Handler.n += 1
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        corpo, anexos = "", []
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                anexos.append({"name": part.get_filename(),
                               "data": base64.b64encode(part.get_payload(decode=True) or b"").decode()})
            elif part.get_content_maintype() == "text" and not corpo:
                corpo = part.get_content()
        out = {"from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
               "auth": session.authenticated, "subject": str(msg.get("Subject", "")),
               "to": str(msg.get("To", "")), "cc": str(msg.get("Cc", "")), "bcc": str(msg.get("Bcc", "")),
               "fromHeader": str(msg.get("From", "")), "contentType": msg.get_content_type(),
               "body": corpo, "attachments": anexos}
        final = os.path.join(pasta, "m%d.json" % Handler.n)
        with open(final + ".tmp", "w", encoding="utf-8") as f:
            json.dump(out, f)
        os.rename(final + ".tmp", final)
        return "250 OK"


def autentica(server, session, envelope, mechanism, auth_data):
    # Marks that a login reached the server at all (it travelled over this plain connection).
    with open(os.path.join(pasta, "auth"), "w"):
        pass
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == pwd
    return AuthResult(success=ok, handled=False)


async def main():
    loop = asyncio.get_running_loop()
    kw = {}
    if user is not None:
        kw = dict(authenticator=autentica, auth_required=True, auth_require_tls=False)
    handler = Handler()
    srv = await loop.create_server(lambda: SMTP(handler, **kw), "127.0.0.1", 0)
    print(srv.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    srv.close()


asyncio.run(main())
