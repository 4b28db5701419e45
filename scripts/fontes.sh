# Sourced by the test command: page output renders with the project's own fonts
# (tests/support/fonts.conf), whatever else the machine has installed.
#   usa_fontes_projecto <build folder>   sets FONTCONFIG_FILE, the cache in the build folder
#   mostra_fontes                        one line: the file each face the layouts name comes from
usa_fontes_projecto() {
  local pasta="$1/fontconfig"
  mkdir -p "$pasta/cache"
  cat >"$pasta/fonts.conf.tmp" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>$root/tests/support/fonts.conf</include>
  <cachedir>$pasta/cache</cachedir>
</fontconfig>
CONF
  mv -f "$pasta/fonts.conf.tmp" "$pasta/fonts.conf"
  export FONTCONFIG_FILE="$pasta/fonts.conf"
  unset FONTCONFIG_PATH
  fc-cache >/dev/null 2>&1 || true
}

mostra_fontes() {
  local linha="" f
  for f in "Arial" "Times New Roman" "Courier New" "sans-serif"; do
    linha+="${linha:+, }$f -> $(fc-match -f '%{file}' "$f" 2>/dev/null || echo '?')"
  done
  echo "Fonts: $linha"
}
