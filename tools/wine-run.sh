#!/usr/bin/env bash
# Runs a Windows program under Wine without a display or a dialog:
#   tools/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# PREFIX is the Wine prefix (made on first use); the program's exit code is
# this script's. The Windows build's ctest runs every test through it.
set -euo pipefail
# Wine takes only an absolute prefix.
export WINEPREFIX=$(realpath -m "$1")
shift
# No debug channels, no Mono or Gecko installer dialogs, no window.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine hands file names to Linux in the locale's encoding: UTF-8, so that
# Cyrillic names arrive whole.
export LC_ALL=C.UTF-8

gmdss_wine() {
  local candidate
  for candidate in "${WINE:-}" wine64 wine /usr/lib/wine/wine64 /usr/lib/wine/wine; do
    [ -n "$candidate" ] || continue
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return 0
    fi
  done
  echo "wine-run.sh: no Wine found (Debian: apt-get install wine64)" >&2
  return 1
}
wine=$(gmdss_wine)

# The first use makes the prefix, once, while parallel tests wait for it.
if [ ! -f "$WINEPREFIX/.booted" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.booted" ]; then
      # Its usual complaint, a missing 32-bit rundll32, is harmless; its
      # output is shown only when it fails.
      if ! log=$("$wine" wineboot -i 2>&1); then
        printf '%s\n' "$log" >&2
        exit 1
      fi
      touch "$WINEPREFIX/.booted"
    fi
  ) 9>"$WINEPREFIX/.boot-lock"
fi
exec "$wine" "$@"
