#!/usr/bin/env bash
# scripts/make-installer makes, from an already built tree, a working installer whose
# main form is another form description; wrong use fails with a message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${INSTALLER_BUILD_DIR:?INSTALLER_BUILD_DIR names the built tree}
caption="Made From Another Form"
work=$(mktemp -d)
installer=
cleanup() {
  [ -n "$installer" ] && kill "$installer" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
automate() { "$root/scripts/wine-run" "$build/tests/tools/automate.exe" "$@"; }

status=0; "$root/scripts/make-installer" >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "no arguments gave status $status, not 2"
status=0; "$root/scripts/make-installer" "$work/none.dfm" "$work/x.exe" >/dev/null 2>&1 || status=$?
[ $status -eq 1 ] || fail "a missing form gave status $status, not 1"

"$root/scripts/make-installer" "$here/fixtures/OtherForm.dfm" "$work/other.exe" >/dev/null
file "$work/other.exe" | grep -q "PE32 executable (GUI) Intel 80386" || fail "not a GUI program: $(file "$work/other.exe")"

"$root/scripts/wine-run" "$work/other.exe" &
installer=$!
automate wait "$caption" 60 || fail "no window \"$caption\""
automate close "$caption" || fail "could not close \"$caption\""
status=0; wait "$installer" || status=$?
installer=
[ $status -eq 0 ] || fail "the installer ended with status $status"
echo "make-installer: ok"
