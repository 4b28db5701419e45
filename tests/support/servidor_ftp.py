#!/usr/bin/env python3
# A loopback FTP server for the upload tests (pyftpdlib). Serves the given folder to the user
# "posto" with password "segredo", listens on 127.0.0.1 on a free port and prints the port on
# its first line. A second argument chooses how it receives files: "normal", "parado" (a
# STOR is accepted and then nothing more is said) or "corta" (the first bytes of a file
# are stored, then the connections are dropped) or "um" (the first file is stored, every later
# one refused). Ends when its input closes.
import logging, os, sys, threading, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.disable(logging.CRITICAL)
pasta = sys.argv[1]
modo = sys.argv[2] if len(sys.argv) > 2 else "normal"


class Handler(FTPHandler):
    guardados = 0

    def ftp_STOR(self, file, mode="w"):
        if modo == "um":
            if Handler.guardados >= 1:
                self.respond("553 Transfer refused.")
                return None
            Handler.guardados += 1
        if modo == "parado":
            while True:
                time.sleep(1)
        if modo == "corta":
            # The transfer starts, the first bytes arrive, then the site hangs up.
            with open(file, "wb") as f:
                f.write(b"PK\x03\x04")
            self.respond("150 File status okay. About to open data connection.")
            if self.data_channel is not None:
                self.data_channel.close()
            self.close()
            return None
        return FTPHandler.ftp_STOR(self, file, mode)


auth = DummyAuthorizer()
auth.add_user("posto", "segredo", pasta, perm="elradfmwMT")
Handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)


def fim():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=fim, daemon=True).start()
server.serve_forever(timeout=0.2)
