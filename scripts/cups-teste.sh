#!/usr/bin/env bash
# A private CUPS scheduler for the tests: one queue, KRAVELO-PDF, whose device writes each job
# to a file (<folder>/out/saida-<job>.pdf), so a page job sent to it comes out as the PDF the
# program gave CUPS.
#   scripts/cups-teste.sh start <folder>   starts cupsd in <folder>, prints the variables to export
#   scripts/cups-teste.sh stop <folder>    stops it
# cupsd, started as root, runs its jobs as the unprivileged "lp"; when it cannot start here (not
# root, no cupsd, no lp user, a probe job that does not come out)
# start fails with the reason and the tests that need it are skipped.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
case "$cmd" in
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    # It writes its state files on the way out: gone before the folder is removed.
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  exit 0 ;;
start) ;;
*) echo "start|stop" >&2; exit 2 ;;
esac
command -v cupsd >/dev/null || { echo "cupsd is not installed (Debian's cups)" >&2; exit 1; }
command -v lpadmin >/dev/null || { echo "lpadmin is not installed (Debian's cups-client)" >&2; exit 1; }
id lp >/dev/null 2>&1 || { echo "no user lp for cupsd's jobs" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "not root: cupsd runs its jobs as lp only when started as root" >&2; exit 1; }
mkdir -p "$dir"/{spool,cache,state,log,tmp,out}
chmod 0755 "$dir"
chmod 0777 "$dir/out" "$dir/tmp"
sock=$dir/cups.sock
# The scheduler's programs are the system's, with one backend more: "kvpdf:<file>" writes each
# job as it comes (the PDF the program gave CUPS) to <file> (job number before ".pdf").
mkdir -p "$dir/bin/backend"
for f in /usr/lib/cups/*; do [ "$(basename "$f")" = backend ] || ln -sfn "$f" "$dir/bin/$(basename "$f")"; done
cat >"$dir/bin/backend/kvpdf" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file kvpdf "Unknown" "Kravelo test PDF file"'; exit 0; }
out=${DEVICE_URI#kvpdf:}
dest=${out%.pdf}-$1.pdf
umask 022
if [ -n "${6:-}" ]; then cat "$6" >"$dest.tmp"; else cat >"$dest.tmp"; fi && mv "$dest.tmp" "$dest"
BACKEND
chmod 0755 "$dir/bin/backend/kvpdf"
cat >"$dir/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
grupo=lp
getent group lpadmin >/dev/null && admin=lpadmin || admin=$grupo
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin $dir/bin
User lp
Group $grupo
SystemGroup $admin root
CONF
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
# The scheduler answers within a few seconds or not at all.
for _ in $(seq 1 50); do
  [ -S "$sock" ] && CUPS_SERVER=$sock lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
if ! CUPS_SERVER=$sock lpstat -r >/dev/null 2>&1; then
  echo "cupsd did not start: $(tail -3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')" >&2
  "$0" stop "$dir"
  exit 1
fi
if ! CUPS_SERVER=$sock lpadmin -p KRAVELO-PDF -E -v "kvpdf:$dir/out/saida.pdf" -m raw >/dev/null 2>"$dir/log/lpadmin.err"; then
  echo "lpadmin could not make the queue: $(cat "$dir/log/lpadmin.err")" >&2
  "$0" stop "$dir"
  exit 1
fi
CUPS_SERVER=$sock lpadmin -d KRAVELO-PDF >/dev/null 2>&1 || true
# A probe job must come out (a scheduler that cannot run its jobs as lp here prints nothing):
# otherwise the CUPS cases are skipped rather than failed.
printf '%%PDF-1.4\n%%sonda\n' >"$dir/sonda.pdf"
if ! CUPS_SERVER=$sock lp -d KRAVELO-PDF "$dir/sonda.pdf" >/dev/null 2>"$dir/log/lp.err"; then
  echo "the queue took no job: $(cat "$dir/log/lp.err")" >&2
  "$0" stop "$dir"
  exit 1
fi
for _ in $(seq 1 100); do
  compgen -G "$dir/out/saida-*.pdf" >/dev/null && break
  sleep 0.1
done
if ! compgen -G "$dir/out/saida-*.pdf" >/dev/null; then
  echo "the queue's probe job did not come out: $(grep -E '^E ' "$dir/log/error_log" 2>/dev/null | tail -2 | tr '\n' ' ')" >&2
  "$0" stop "$dir"
  exit 1
fi
rm -f "$dir"/out/saida-*.pdf
echo "CUPS_SERVER=$sock"
echo "KRAVELO_TEST_CUPS=KRAVELO-PDF:$dir/out"
