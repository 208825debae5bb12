#!/usr/bin/env bash
# The configured product end to end: its distribution is made from
# resources/MyInstall.dfm with the sample product's files, and its setup.exe is
# installed through the whole wizard, driven from outside. The before-install wizard
# shows its pages in their Order (welcome 10, licence 20, readme 30, file groups 50,
# program folder 60), then the success page; the product's files, its Start Menu
# links, its help files, the database engine's files, registry and shared-library
# counters and the uninstall entry are there. The uninstall program then removes the
# product and the engine's files, except a library that another program still uses.
# It writes fixed places of the machine (Program Files, the engine's registry, the
# product's uninstall key): run it in a prefix of its own (private-prefix.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${INSTALLER_BUILD_DIR:?INSTALLER_BUILD_DIR names the built tree}
[ -n "${NORVANE_E2E_PRIVATE_PREFIX:-}" ] || { echo "configured-form-test.sh: run it through private-prefix.sh" >&2; exit 2; }
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
lower() { tr '[:upper:]' '[:lower:]'; }
value() {  # value of registry key $1, value $2
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z]*    //p"
}
counter() {  # the shared-library counter of file $1 in decimal, empty when it has none
  local hex
  hex=$(wine reg query "$shared_key" /v "$1" 2>/dev/null | tr -d '\r' | awk 'NF >= 2 && $(NF-1) == "REG_DWORD" { print $NF }')
  [ -z "$hex" ] || printf '%d' "$hex"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Estimate Ledger'
engine_key='HKLM\Software\Borland\Database Engine'
shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
help_key='HKLM\Software\Microsoft\Windows\Help'
engine_dir='C:\Program Files\Borland\Common Files\BDE'
engine_libraries="USA.BLL EUROPE.BLL OTHER.BLL CHARSET.BLL CEEUROPE.BLL IDR20009.DLL IDAPI32.DLL BLW32.DLL
                  IDPDX32.DLL IDSQL32.DLL IDBAT32.DLL"
installed=$(winepath -u 'C:\Program Files\Estimate Ledger V1.1' | tr -d '\r')
menu=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" | tr -d '\r')
# The copy may hold an installation of the product made before it was copied.
rm -rf "$installed" "$menu/Estimate Ledger V1.1"
wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
wine reg delete "$engine_key" /f >/dev/null 2>&1 || true
for name in $engine_libraries; do
  wine reg delete "$shared_key" /v "$engine_dir\\$name" /f >/dev/null 2>&1 || true
done
# Another program already counts itself as a user of the engine's main library.
wine reg add "$shared_key" /v "$engine_dir\\IDAPI32.DLL" /t REG_DWORD /d 1 /f >/dev/null 2>&1

product=$build/standins/product
dist=$work/dist
"$root/scripts/make-distribution" "$root/resources/MyInstall.dfm" "$product" "$dist" >/dev/null

status=0
clicks=$(timeout 240 wine "$build/tests/tools/automate.exe" drive "Next >" Yes Finish -- \
  "$(winepath -w "$dist/setup.exe" | tr -d '\r')") || status=$?
[ $status -eq 0 ] || fail "setup.exe ended with status $status after: $clicks"
expected="Welcome: Next >
Software license agreement: Next >
Readme information: Next >
Select components to install: Next >
Select folder in start menu: Next >
Setup complete: Finish"
[ "$(tr -d '\r' <<<"$clicks")" = "$expected" ] || fail "the wizard went: $clicks"

for name in Readme.txt IllusData.MB IllusData.PX License.txt Order.txt EstLedger.cnt EstLedger.exe EstLedger.hlp IllusData.db; do
  cmp -s "$product/$name" "$installed/$name" || fail "$name was not installed"
done
cmp -s "$build/componentset/uninstall.exe" "$installed/uninstall.exe" || fail "uninstall.exe was not installed"

for link in "Estimate Ledger uninstall.LNK" Readme.lnk License.lnk Order.lnk "Estimate Ledger.LNK" "Estimate Ledger Help.LNK"; do
  [ -f "$menu/Estimate Ledger V1.1/$link" ] || fail "no link $link in $(ls "$menu/Estimate Ledger V1.1" 2>&1)"
done

[ "$(value "$engine_key" DLLPATH | lower)" = "$(lower <<<"$engine_dir")" ] ||
  fail "the engine's DLLPATH is $(value "$engine_key" DLLPATH)"
# The engine's installation library makes its configuration from IDAPI32.CNF.
config=$(value "$engine_key" CONFIGFILE01)
[ -n "$config" ] && [ -f "$(winepath -u "$config" | tr -d '\r')" ] || fail "the engine's configuration file \"$config\" is missing"
engine=$(winepath -u "$engine_dir" | tr -d '\r')
for name in $engine_libraries; do
  [ -f "$engine/$name" ] || fail "the engine's $name is missing"
  expected=1
  [ "$name" != IDAPI32.DLL ] || expected=2
  [ "$(counter "$engine_dir\\$name")" = "$expected" ] ||
    fail "the engine's $name is counted \"$(counter "$engine_dir\\$name")\" times, not $expected"
done
for name in ESTLEDGER.HLP ESTLEDGER.CNT; do
  [ "$(value "$help_key" "$name")" = 'C:\Program Files\Estimate Ledger V1.1' ] ||
    fail "the help file $name is entered as \"$(value "$help_key" "$name")\""
done

[ "$(value "$uninstall_key" DisplayName)" = "Estimate Ledger" ] || fail "no uninstall entry"
value "$uninstall_key" UninstallString | grep -qi 'C:\\Program Files\\Estimate Ledger V1.1\\uninstall.exe' ||
  fail "the uninstall entry starts $(value "$uninstall_key" UninstallString)"
# The engine's files, the product's files and the links: 12 + 9 + 6 records.
[ "$(value "$uninstall_key\\Files" Entries)" = 27 ] || fail "the uninstall entry lists $(value "$uninstall_key\\Files" Entries) files"

# The uninstall entry's command removes the product; of the engine's libraries the
# one that another program uses stays, counted once less.
status=0
timeout 120 wine "$installed/uninstall.exe" Estimate Ledger </dev/null >/dev/null 2>&1 || status=$?
[ $status -eq 0 ] || fail "the uninstall program ended with status $status"
for name in Readme.txt EstLedger.exe EstLedger.hlp; do
  [ ! -e "$installed/$name" ] || fail "the uninstall program left $name"
done
for name in $engine_libraries; do
  if [ "$name" = IDAPI32.DLL ]; then
    [ -f "$engine/$name" ] || fail "the uninstall program removed $name, which another program uses"
    [ "$(counter "$engine_dir\\$name")" = 1 ] || fail "$name is counted \"$(counter "$engine_dir\\$name")\" times after the uninstall"
  else
    [ ! -e "$engine/$name" ] || fail "the uninstall program left the engine's $name"
    [ -z "$(counter "$engine_dir\\$name")" ] || fail "the counter of $name is left after the uninstall"
  fi
done
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left"
echo "configured form: ok"
