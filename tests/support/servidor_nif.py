#!/usr/bin/env python3
# A loopback stand-in for the NIF lookup service. Listens on 127.0.0.1 on a free port,
# prints the port, and answers by the NIF asked ("q" of the form body): a known NIF, an
# unknown one, malformed JSON, an HTTP error, a JSON reply with an error status, silence,
# header lines without end, a reply dripping one byte every half second, a reply without end and one of 100,000
# nested lists. Each request is written to <folder>/pedido.json. Ends when its input closes.
import json, os, sys, threading, time, urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

pasta = sys.argv[1]

REGISTO = {"result": "success", "is_nif": True, "nif_validation": "true",
           "records": {"500000000": {"nif": 500000000, "title": "  Padaria Central, Lda  ", "address": "Rua Direita 12",
                                     "pc4": "1000", "pc3": "001", "city": "Lisboa", "cae": 10711, "status": "active",
                                     "contacts": {"email": "geral@padaria.pt", "website": "padaria.pt", "fax": None,
                                                  "phone": "210000000"}}}}


class Pedido(BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def responde(self, codigo, corpo, tipo="application/json; charset=utf-8"):
        b = corpo.encode("utf-8")
        self.send_response(codigo)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(b)))
        self.end_headers()
        self.wfile.write(b)

    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode()
        with open(os.path.join(pasta, "pedido.json"), "w") as f:
            json.dump({"path": self.path, "body": corpo, "type": self.headers.get("Content-Type", "")}, f)
        q = urllib.parse.parse_qs(corpo).get("q", [""])[0]
        if q == "500000000":
            self.responde(200, json.dumps(REGISTO, ensure_ascii=False))
        elif q == "111111111":
            self.responde(200, json.dumps({"result": "success", "is_nif": False, "nif_validation": False, "records": []}))
        elif q == "222222222":
            self.responde(200, '{"result": "success", "is_nif": true, "nif_validation": tr')
        elif q == "333333333":
            self.responde(500, "<html><body>Internal error</body></html>", "text/html")
        elif q == "404":
            self.responde(404, json.dumps({"result": "error", "message": "not found"}))
        elif q == "666666666":
            self.responde(200, '[{"result": "success"}]')
        elif q == "999999999":
            self.responde(200, "[" * 100000)
        elif q == "555555555":
            time.sleep(60)
        elif q == "444444444":
            # Header lines without end, one every tenth of a second.
            self.send_response(200)
            try:
                for i in range(100000):
                    self.send_header("X-Linha-%d" % i, "x")
                    self.flush_headers()
                    time.sleep(0.1)
            except OSError:
                pass
        elif q == "777777777" or q == "888888888":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(1 << 40))
            self.end_headers()
            try:
                while True:
                    if q == "777777777":
                        self.wfile.write(b" ")
                        self.wfile.flush()
                        time.sleep(0.5)
                    else:
                        self.wfile.write(b" " * 65536)
            except OSError:
                pass
        else:
            self.responde(200, json.dumps({"result": "success", "is_nif": True, "nif_validation": True, "records": {}}))


srv = ThreadingHTTPServer(("127.0.0.1", 0), Pedido)
srv.daemon_threads = True
print(srv.server_address[1], flush=True)
threading.Thread(target=srv.serve_forever, daemon=True).start()
sys.stdin.read()
os._exit(0)
