#!/bin/bash
# The installer under Wine, as a reader uses it: /S installs for this user alone, with the
# Start-menu entry and .rs opened by the reader; the installed reader opens its sample issue
# from any folder; the uninstaller leaves nothing of it behind.
#   installer.sh SETUP.EXE
set -u
source "$(dirname "$0")/../e2e/lib.bash"
setup=${1:?usage: installer.sh SETUP.EXE}
export WINEPREFIX=$(mktemp -d) WINEDEBUG=-all
trap 'wineserver -k 2> /dev/null; rm -rf "$WINEPREFIX"' EXIT
wine=/usr/lib/wine/wine64
wineserver() { /usr/lib/wine/wineserver "$@"; }
"$wine" wineboot -i > /dev/null 2>&1
users=$WINEPREFIX/drive_c/users/$(id -un)
dir=$users/AppData/Local/Programs/Mivora
menu="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Mivora.lnk"
reg() { "$wine" reg query "$1" 2>/dev/null | tr -d '\r'; }
no_key() { ! "$wine" reg query "$1" > /dev/null 2>&1; }

"$wine" "$setup" /S
check "installs with status 0" test $? = 0
for file in mivora.exe mivora-tool.exe mivora-replay.exe README.txt uninstall.exe issue/mivora.rs \
    issue/Msx0.xm fonts/fonts.conf doc/mivora/authoring.md; do
    check "installed: $file" test -f "$dir/$file"
done
check "the Start-menu entry" test -f "$menu"
open=$(reg 'HKCU\Software\Classes\Mivora.Issue\shell\open\command')
check ".rs opens with the reader" grep -qF 'Mivora\mivora.exe" "%1"' <<< "$open"
check ".rs is a Mivora issue" grep -q 'REG_SZ *Mivora.Issue' <<< "$(reg 'HKCU\Software\Classes\.rs')"

# The installed reader, started elsewhere, opens the sample issue beside it.
work=$(mktemp -d)
printf 'dialog 101\nms 12000\nframes 2\nshot menu.png\ntap 88\n' > "$work/script.txt"
(cd "$work" && "$wine" "$dir/mivora-replay.exe" script.txt > out.txt 2>&1)
check "the installed sample opens (status $?)" test -s "$work/menu.png"
check "without an error" bash -c "! grep -q ERROR '$work/out.txt'"
rm -rf "$work"

"$wine" "$dir/uninstall.exe" /S
# The uninstaller finishes from a copy of itself that it started.
wineserver -w
check "uninstalled: the folder is gone" test ! -e "$dir"
check "uninstalled: the Start-menu entry is gone" test ! -e "$menu"
check "uninstalled: .rs is no longer ours" test -z "$(reg 'HKCU\Software\Classes\.rs' | grep Mivora)"
check "uninstalled: no file type left" no_key 'HKCU\Software\Classes\Mivora.Issue'
check "uninstalled: gone from the programs list" \
    no_key 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mivora'
finish
