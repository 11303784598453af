#!/bin/bash
# mivora-tool new and unpack. A starter issue made in a new folder checks clean, packs, and
# reads in the real program (the reader's tour of its packed archive, tests/e2e/issue_tour.sh);
# its pictures carry its own title. A folder that is neither new nor empty, and a title the
# bitmap font cannot show, are refused with nothing written. unpack then pack gives the sample
# issue's archive back byte for byte; member names that would leave the folder, or land two
# members on one file, are refused with nothing written.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"
listing() { find "$@" -printf '%p %s\n' 2>/dev/null | sort; }
# refused WANT COMMAND...: status 1, WANT on stderr
refused() {
    local want=$1 status=0
    shift
    "$@" > out.txt 2> err.txt || status=$?
    [ "$status" = 1 ] && grep -qxF -- "$want" err.txt || { cat out.txt err.txt; fail "$*: want status 1 and: $want"; }
}

# ---- new -------------------------------------------------------------------------------------
# Into a folder that is not there yet, with a title that is UTF-8 on the command line.
"$tool" new starter --title "Nachtschwärmer" > out.txt || fail "new: status $?: $(cat out.txt)"
out=$("$tool" check starter) || fail "the starter issue: status $?: $out"
[ -z "$out" ] || fail "the starter issue is not clean: $out"
for member in ARTS/menu.lg2 ARTS/help.txt ARTS/markup.txt DATA/font1.fnt DATA/begcvr.png DATA/endcvr.jpg \
    DATA/panel0.png DATA/panel1.png DATA/pmap.gif DATA/smap.gif DATA/smap2.gif PICS/key.png PICS/keyh.png \
    Msx0.xm Msx1.xm Msx2.xm data/butt_{1,2,3,4,5,6}.dat data/tt_{5,6,7}.dat; do
    [ -f "starter/$member" ] || fail "new wrote no $member"
done
# The title in code page 437 (a-umlaut is 0x84), in every document's title.
[ "$(cat starter/ARTS/* | LC_ALL=C grep -c $'<#TITL=Nachtschw\x84rmer - ')" = 3 ] || fail "the title is not in the documents"
cmp -s starter/DATA/font1.fnt "$build/issue-stage/DATA/font1.fnt" || fail "not the sample's bitmap font"
# The reference article uses every tag and every style word of the guide's tables (which the
# unit test AuthorsGuide.NamesEveryTagAndStyle holds to the parser's own).
guide=$MIVORA_SOURCE_DIR/docs/authoring.md
tags=$(grep -oE '^\| `<#[A-Z]{4}' "$guide" | cut -c6- | sort -u)
styles=$(grep -oE '^\| `[A-Z]{4}` \|' "$guide" | cut -c4-7)
[ "$(echo $tags $styles | wc -w)" -ge 20 ] || fail "the guide's tables were not found: $tags $styles"
for word in $tags; do grep -qF "<#$word" starter/ARTS/markup.txt || fail "the reference article lacks <#$word"; done
for word in $styles; do grep -qF "<#FTPE=$word#>" starter/ARTS/markup.txt || fail "the reference article lacks FTPE $word"; done

# Into an empty folder, with the default title; the pictures say it, not the other title.
mkdir plain
"$tool" new plain > /dev/null
grep -q '^<#TITL=My Magazine - Contents#>' plain/ARTS/menu.lg2 || fail "the default title"
for picture in DATA/panel0.png DATA/panel1.png DATA/begcvr.png DATA/endcvr.jpg; do
    cmp -s "plain/$picture" "starter/$picture" && fail "$picture does not show the title"
    cmp -s "plain/$picture" "$build/issue-stage/$picture" && fail "$picture is the sample's"
done
cmp -s plain/Msx0.xm "$build/issue/Msx0.xm" && fail "the sample's tune"

# Refused: a folder with something in it, a file, a title the font cannot show or too long.
before=$(listing starter)
refused "mivora-tool: Folder not empty ! [starter: give a new or an empty folder]" "$tool" new starter
[ "$(listing starter)" = "$before" ] || fail "new changed a folder it refused"
touch afile
refused "mivora-tool: Not a directory ! [afile: it exists and is not a folder]" "$tool" new afile
refused "mivora-tool: Bad title ! [€uro: a character at byte 1 is not UTF-8 or has no place in code page 437]" \
    "$tool" new euro --title "€uro"
refused "mivora-tool: Bad title ! [$(printf 'x%.0s' {1..41}): give 1 to 40 characters]" \
    "$tool" new long --title "$(printf 'x%.0s' {1..41})"
refused "mivora-tool: Bad title ! [a#>b: \"<#\" and \"#>\" would open or close a tag]" "$tool" new tag --title "a#>b"
[ ! -e euro ] && [ ! -e long ] && [ ! -e tag ] || fail "a refused title left a folder"

# Packed, with its tunes beside it, it reads: the tour opens every article of its contents page,
# the help, both panels and the three tunes in both players.
mkdir release
"$tool" pack starter release/mivora.rs 2> err.txt
cp starter/Msx?.xm release/
MIVORA_TEST_NAME=tool_new-tour MIVORA_TOUR_ISSUE=$work/release bash "$(dirname "$0")/issue_tour.sh" || fail "the tour of the starter issue"

# ---- unpack ----------------------------------------------------------------------------------
sample=$build/issue/mivora.rs
"$tool" unpack "$sample" unpacked
"$tool" pack unpacked again.rs
cmp -s again.rs "$sample" || fail "unpack then pack is not the sample's archive"
before=$(listing unpacked)
refused "mivora-tool: Folder not empty ! [unpacked: give a new or an empty folder]" "$tool" unpack "$sample" unpacked
[ "$(listing unpacked)" = "$before" ] || fail "unpack changed a folder it refused"

# Stopped half-way, by a signal (SIGXFSZ from a file-size limit: it comes at the same byte every
# time) or by a full disk (a small tmpfs, for root only), unpack leaves no half-unpacked folder,
# and a second try goes ahead.
status=0
(ulimit -f 64; exec "$tool" unpack "$sample" stopped) 2> /dev/null || status=$?
[ "$status" = $((128 + 25)) ] || fail "unpack under a file-size limit: status $status, want death by SIGXFSZ"
[ -z "$(ls -A | grep -e '^stopped$' -e '^\.mivora-')" ] || fail "a stopped unpack left $(ls -A)"
"$tool" unpack "$sample" stopped || fail "the second try"
if [ "$(id -u)" = 0 ] && mkdir small && mount -t tmpfs -o size=256k tmpfs small 2>/dev/null; then
    status=0
    "$tool" unpack "$sample" small/out > out.txt 2> err.txt || status=$?
    left=$(ls -A small)
    umount small
    [ "$status" = 1 ] && grep -q 'No space left on device' err.txt && [ -z "$left" ] ||
        fail "unpack on a full disk: status $status, left [$left], $(cat err.txt)"
else
    echo "unpack: a full disk is not tried (it needs root for a small tmpfs)"
fi
# A link given as DIR is replaced; the folder it named stays empty.
mkdir elsewhere
ln -s elsewhere linked
"$tool" unpack "$sample" linked
[ -d linked ] && [ ! -L linked ] && [ -z "$(ls -A elsewhere)" ] || fail "unpack wrote through a link"

# archive OUT NAME...: members of one byte named so.
archive() {
    python3 - "$@" <<'PY'
import struct, sys
with open(sys.argv[1], 'wb') as f:
    for name in sys.argv[2:]:
        f.write(struct.pack('<i', 0x666) + name.encode().ljust(257, b'\0') + struct.pack('<iii', 1, 1, 0) + b'x')
PY
}
archive slashes.rs 'ARTS\sub\a.txt' 'b.txt'
"$tool" unpack slashes.rs slashes
[ -f slashes/ARTS/sub/a.txt ] && [ -f slashes/b.txt ] || fail "'\\' is not read as '/': $(listing slashes)"
for name in '../up.txt' '/root.txt' 'ARTS/../../up.txt' 'a//b.txt' './a.txt' 'a\..\..\up.txt'; do
    archive bad.rs ok.txt "$name"
    refused "mivora-tool: Member name leaves the folder ! [$name: a name is a relative path with no empty, '.' or '..' part]" \
        "$tool" unpack bad.rs out
    [ ! -e out ] && [ ! -e up.txt ] || fail "$name: something was written"
done
archive twice.rs a.txt 'a.txt'
refused "mivora-tool: Two members unpack to one file ! [a.txt: they have the same name]" "$tool" unpack twice.rs out
archive nested.rs a a/b.txt
refused "mivora-tool: Two members unpack to one file ! [a: a member, and the folder of other members]" \
    "$tool" unpack nested.rs out
[ ! -e out ] || fail "a refused archive left a folder"
echo "new and unpack: a starter issue checks clean and reads; refusals write nothing; unpack and pack give the sample back"
