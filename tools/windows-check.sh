#!/usr/bin/env bash
# The Windows build of the core: the engine, the protocol with its report
# and journal writing, gmdss-bank and gmdss-results' plain library,
# cross-built with MinGW-w64 into build-win/ with their tests, which then
# run under Wine with no display; last, the built gmdss-bank checks the
# sample bank under Wine. Installs what is missing.
# GMDSS_WERROR=ON makes compiler warnings errors (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
# Only what this build needs, not the Linux build's Qt and the rest.
gmdss_ensure_packages cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 googletest

gmdss_build windows -DGMDSS_WERROR="${GMDSS_WERROR:-OFF}"
# Every test program runs under Wine (the preset's toolchain names
# tools/wine-run.sh the emulator); the preset fails the run when no test
# is found.
ctest --preset windows -j "$(nproc)"

if ! out=$(tools/wine-run.sh build-win/wineprefix build-win/gmdss-bank.exe check sample 2>&1); then
  printf '%s\n' "$out"
  echo "windows-check: gmdss-bank.exe check sample failed under Wine" >&2
  exit 1
fi
printf '%s\n' "$out"
echo "windows-check: the Windows build passed under Wine"
