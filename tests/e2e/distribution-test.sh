#!/usr/bin/env bash
# One command makes the finished distribution from a form description and a folder of
# product files: setup.exe is the loading program with setup.1, files.1 and the
# trailer appended, byte for byte. Started by a user, that setup.exe installs the
# product and leaves no private directory behind; a build that fails says why and
# ends with status 1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${INSTALLER_BUILD_DIR:?INSTALLER_BUILD_DIR names the built tree}
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
product_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvane Distribution Product'
prefix_root=$(winepath -u 'C:\NorvaneDist' | tr -d '\r')
cleanup() {
  rm -rf "$work" "$prefix_root"
  wine reg delete "$product_key" /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
rm -rf "$prefix_root"
fail() { echo "FAILED: $*" >&2; exit 1; }

product=$work/product
mkdir -p "$product"
printf 'Read me first.\r\n' >"$product/readme.txt"
printf 'the ledger\r\n%.0s' $(seq 1 200) >"$product/ledger.dat"
python3 -c "import random, sys; sys.stdout.buffer.write(random.Random(7).randbytes(150000))" >"$product/bulk.bin"

# A product file that is missing, neither in the product folder nor where the form
# looks for it: nothing is built, and the message says which.
mkdir -p "$work/incomplete"
cp "$product/readme.txt" "$product/ledger.dat" "$work/incomplete/"
status=0
message=$("$root/scripts/make-distribution" "$here/fixtures/Distribution.dfm" "$work/incomplete" "$work/failed" 2>&1) ||
  status=$?
[ $status -eq 1 ] || fail "a failed build gave status $status"
grep -q 'the form names C:\\NorvaneDist\\Product\\bulk.bin, which is neither in ' <<<"$message" ||
  fail "the build's message is missing: $message"
[ ! -e "$work/failed/setup.exe" ] || fail "a failed build left setup.exe"
rm -rf "$prefix_root"

dist=$work/dist
"$root/scripts/make-distribution" "$here/fixtures/Distribution.dfm" "$product" "$dist" >/dev/null
python3 - "$build/componentset/NorvaneLoadProgram.exe" "$dist" <<'PY' || fail "setup.exe is not the loading program with its parts and trailer"
import struct, sys
loader = open(sys.argv[1], 'rb').read()
dist = sys.argv[2]
setup1 = open(dist + '/setup.1', 'rb').read()
files1 = open(dist + '/files.1', 'rb').read()
exe = open(dist + '/setup.exe', 'rb').read()
a = len(loader)
b = a + len(setup1)
c = b + len(files1)
trailer = b'\x0eSELFEXTRACTING\x00' + struct.pack('<4i', a, b - 1, b, c - 1) + bytes(24)
assert exe == loader + setup1 + files1 + trailer, 'mismatch'
PY

temp=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" | tr -d '\r')
loader_dirs() { find "$temp" -maxdepth 1 -name 'nld*' -type d 2>/dev/null | sort; }
before=$(loader_dirs)
status=0
wine "$dist/setup.exe" /s || status=$?
[ $status -eq 0 ] || fail "setup.exe ended with status $status"
installed=$(winepath -u 'C:\NorvaneDist\Installed' | tr -d '\r')
cmp -s "$product/readme.txt" "$installed/readme.txt" || fail "readme.txt was not installed"
cmp -s "$product/ledger.dat" "$installed/data/ledger.dat" || fail "ledger.dat was not installed"
cmp -s "$product/bulk.bin" "$installed/data/bulk.bin" || fail "bulk.bin was not installed"
wine reg query "$product_key\\Files" /v Entries 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ    3$' ||
  fail "the uninstall entry does not list the three files"
# The installer's clean-up removes its private directory once it has ended.
for _ in $(seq 1 300); do
  [ "$(loader_dirs)" = "$before" ] && break
  sleep 0.1
done
[ "$(loader_dirs)" = "$before" ] || fail "the private directory is left: $(loader_dirs)"

# Again with the temporary directory in a folder whose name cmd.exe takes apart unless
# the clean-up batch file's path keeps its quotes: the batch file runs there, removes
# the private directory and itself.
devtemp_win='C:\NorvaneDist\Dev (Work)'
devtemp=$(winepath -u "$devtemp_win" | tr -d '\r')
mkdir -p "$devtemp"
printf 'set TEMP=%s\r\nset TMP=%s\r\n"%s" /s\r\nexit %%errorlevel%%\r\n' "$devtemp_win" "$devtemp_win" \
  "$(winepath -w "$dist/setup.exe" | tr -d '\r')" >"$prefix_root/dev-temp.bat"
status=0
wine cmd /c 'C:\NorvaneDist\dev-temp.bat' >/dev/null 2>&1 || status=$?
[ $status -eq 0 ] || fail "setup.exe with its temporary directory in \"Dev (Work)\" ended with status $status"
left() { find "$devtemp" -mindepth 1 -maxdepth 1 \( -name 'nld*' -o -iname 'bat*.bat' \) 2>/dev/null; }
for _ in $(seq 1 300); do
  [ -z "$(left)" ] && break
  sleep 0.1
done
[ -z "$(left)" ] || fail "the clean-up did not run in \"Dev (Work)\": $(left)"
echo "distribution: ok"
