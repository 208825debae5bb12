#!/usr/bin/env bash
# Runs end-to-end test cases that restart Windows in a copy of the build's Wine prefix
# of their own: a restart touches the whole prefix (delayed moves, WININIT.INI,
# RunOnce), and a Windows version set for the whole prefix would reach every other test.
# Usage: private-prefix.sh VERSION FILTER PROGRAM.exe
#   VERSION: the Windows version of the copy (win95, nt40, winxp ...) or "default".
#   PROGRAM: a test program, run under Wine with the test filter FILTER, or a test
#   script (PROGRAM.sh), run as it is with WINEPREFIX naming the copy (FILTER "-").
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: private-prefix.sh VERSION FILTER PROGRAM.exe" >&2
  exit 2
fi
version=$1 filter=$2 program=$3
here=$(cd "$(dirname "$0")" && pwd)
base=${INSTALLER_BUILD_DIR:?INSTALLER_BUILD_DIR names the built tree}/wineprefix
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# Other tests use the build's prefix meanwhile: files that they remove while it is
# copied are missed, and their temporary files are not needed here.
cp -a "$base" "$WINEPREFIX" 2>/dev/null || true
if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  echo "private-prefix.sh: could not copy $base" >&2
  exit 1
fi
for temp in "$WINEPREFIX"/drive_c/users/*/Temp; do
  rm -rf "${temp:?}"/* 2>/dev/null || true
done
# A drive A: of the copy's own (tests/e2e/floppy-prefix.sh gives the directory).
if [ -n "${PRIVATE_PREFIX_DRIVE_A:-}" ]; then
  ln -sfn "$PRIVATE_PREFIX_DRIVE_A" "$WINEPREFIX/dosdevices/a:"
fi
if [ "$version" != default ]; then
  wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f </dev/null >/dev/null 2>&1
fi
# The shared prefix's server keeps registry changes in memory for a while: the copy's
# files may lack the component set's place on the library search path, so it is put
# there again (once; nothing else changes).
if [ -d "$INSTALLER_BUILD_DIR/componentset" ]; then
  "$here/../../scripts/component-set" "$INSTALLER_BUILD_DIR" </dev/null >/dev/null 2>&1 || true
fi
export NORVANE_E2E_PRIVATE_PREFIX=1
# The prefix's services start on /dev/null, so that they keep no test output open.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
status=0
if [[ $program == *.sh ]]; then
  "$program" </dev/null || status=$?
else
  wine "$program" --gtest_color=no --gtest_filter="$filter" || status=$?
fi
exit $status
