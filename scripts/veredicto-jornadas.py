#!/usr/bin/env python3
"""A journeys' executable run for one CTest group, its verdict the harness's own record.

  veredicto-jornadas.py <executable> [arguments...]

The harness (tests/journeys/Jornada.cpp) writes a line for each test's start, each failed check
and each test's end, and one when the tests are over, into a pipe this script alone reads, each
line under a secret handed to the harness through another pipe (KRAVELO_VEREDICTO=<record fd>:
<secret fd>, taken before any journey code runs). The group passes only when the process ends
as a passing GoogleTest run does (0, or 77 with every case skipped) and the record agrees: it is
complete, every test that began ended, none failed, and no line came without the secret. A
process that ends 0 after a failed check, or before the harness wrote its last line, fails.
"""
import os
import secrets
import subprocess
import sys
import threading


def main(argv):
    if not argv:
        print("veredicto: no executable")
        return 2
    segredo = secrets.token_hex(16)
    r_reg, w_reg = os.pipe()
    r_seg, w_seg = os.pipe()
    os.write(w_seg, segredo.encode() + b"\n")
    os.close(w_seg)
    env = dict(os.environ)
    env["KRAVELO_VEREDICTO"] = "%d:%d" % (w_reg, r_seg)
    p = subprocess.Popen(argv, env=env, pass_fds=(w_reg, r_seg))
    os.close(w_reg)
    os.close(r_seg)
    linhas = []

    def le():
        with os.fdopen(r_reg, "rb") as f:
            for l in f:
                linhas.append(l.decode("utf-8", "replace").rstrip("\n"))

    t = threading.Thread(target=le)
    t.start()
    rc = p.wait()
    t.join()
    if rc not in (0, 77):
        return rc
    estranhas = [l for l in linhas if not l.startswith(segredo + " ")]
    registo = [l[len(segredo) + 1:].split(" ", 2) for l in linhas if l.startswith(segredo + " ")]
    problemas = []
    if estranhas:
        problemas.append("%d lines of the record are not the harness's" % len(estranhas))
    abertos, falhas, total = [], [], None
    for r in registo:
        if r[0] == "inicio":
            abertos.append(r[1])
        elif r[0] == "falha":
            falhas.append(r[1])
        elif r[0] == "fim" and r[1] in abertos:
            abertos.remove(r[1])
            if r[2:] and r[2] == "falhou" and r[1] not in falhas:
                falhas.append(r[1])
        elif r[0] == "total":
            total = r
    if total is None:
        problemas.append("the harness did not record the end of its tests")
    if abertos:
        problemas.append("tests began and never ended: " + ", ".join(abertos))
    if falhas:
        problemas.append("the harness recorded failed checks in: " + ", ".join(sorted(set(falhas))))
    if problemas:
        print("veredicto: the journeys' process ended %d, but %s" % (rc, "; ".join(problemas)))
        return 1
    return rc


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
