#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12. Idempotent and
# quiet when everything is present.
set -euo pipefail
PKGS=(cmake ninja-build ccache g++ pkg-config mold
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev qt6-pdf-dev
      libpq-dev libgl-dev libxcb1-dev
      libssl-dev openssl libqrencode-dev libzint-dev libzip-dev zlib1g-dev libcurl4-openssl-dev libxlsxwriter-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      postgresql-15 postgresql-contrib socat sqlite3 libsqlite3-dev fonts-dejavu-core fonts-liberation2 fontconfig xvfb xauth x11-utils poppler-utils unrtf unzip zbar-tools
      python3 python3-aiosmtpd xdg-utils cups-daemon cups-client
      python3-pyftpdlib qt6-translations-l10n llvm faketime)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
