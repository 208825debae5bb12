#!/usr/bin/env bash
# The configured product end to end: its distribution is made from
# resources/MyInstall.dfm with the sample product's files, and its setup.exe is
# installed through the whole wizard, driven from outside. The before-install wizard
# shows its pages in their Order (welcome 10, licence 20, readme 30, file groups 50,
# program folder 60), then the success page; the product's files, its Start Menu
# links, the database engine's files and registry and the uninstall entry are there.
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

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Estimate Ledger'
engine_key='HKLM\Software\Borland\Database Engine'
installed=$(winepath -u 'C:\Program Files\Estimate Ledger V1.1' | tr -d '\r')
menu=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" | tr -d '\r')
# The copy may hold an installation of the product made before it was copied.
rm -rf "$installed" "$menu/Estimate Ledger V1.1"
wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
wine reg delete "$engine_key" /f >/dev/null 2>&1 || true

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

engine_dir='C:\Program Files\Borland\Common Files\BDE'
[ "$(value "$engine_key" DLLPATH | lower)" = "$(lower <<<"$engine_dir")" ] ||
  fail "the engine's DLLPATH is $(value "$engine_key" DLLPATH)"
# The engine's installation library makes its configuration from IDAPI32.CNF.
config=$(value "$engine_key" CONFIGFILE01)
[ -n "$config" ] && [ -f "$(winepath -u "$config" | tr -d '\r')" ] || fail "the engine's configuration file \"$config\" is missing"
engine=$(winepath -u "$engine_dir" | tr -d '\r')
for name in USA.BLL EUROPE.BLL OTHER.BLL CHARSET.BLL CEEUROPE.BLL IDR20009.DLL IDAPI32.DLL BLW32.DLL \
            IDPDX32.DLL IDSQL32.DLL IDBAT32.DLL; do
  [ -f "$engine/$name" ] || fail "the engine's $name is missing"
done

[ "$(value "$uninstall_key" DisplayName)" = "Estimate Ledger" ] || fail "no uninstall entry"
value "$uninstall_key" UninstallString | grep -qi 'C:\\Program Files\\Estimate Ledger V1.1\\uninstall.exe' ||
  fail "the uninstall entry starts $(value "$uninstall_key" UninstallString)"
# The engine's files, the product's files and the links: 12 + 9 + 6 records.
[ "$(value "$uninstall_key\\Files" Entries)" = 27 ] || fail "the uninstall entry lists $(value "$uninstall_key\\Files" Entries) files"
echo "configured form: ok"
