#!/bin/bash
# The tool's own errors are one line on stderr, "mivora-tool: ...", status 1 and nothing on
# stdout; a path that is not there is named as such. What the reader itself would stop on keeps
# its text on stdout, and stderr names the member: the document and line of a tag left open, the
# picture of another format.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
tool=${MIVORA_BUILD_DIR:?}/mivora-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir full && touch full/x
printf '<#TITL=Menu#>\r\nfirst\r\n<#COLR=FF0000\r\n' >open.txt
printf 'x' >pic.bmp
mkdir -p issue/ARTS && cp open.txt issue/ARTS/t.txt && cp pic.bmp issue/ARTS/pic.bmp
"$tool" pack issue issue.rs 2>/dev/null

# refused COMMAND STDOUT LINE: status 1, STDOUT (printf %b) and the one LINE on stderr.
refused() {
    local status=0
    # shellcheck disable=SC2086 # the command's words
    "$tool" $1 >out.txt 2>err.txt || status=$?
    [ "$status" = 1 ] || fail "$1: status $status"
    [ "$(cat out.txt)" = "$(printf '%b' "$2")" ] || fail "$1: stdout [$(cat out.txt)], want [$2]"
    [ "$(cat err.txt)" = "$3" ] || fail "$1: stderr [$(cat err.txt)], want [$3]"
}
refused 'check nonexist' '' \
    'mivora-tool: nonexist: no such file or folder'
refused 'html nonexist out' '' \
    'mivora-tool: nonexist: no such file or folder'
refused 'pack nonexist out.rs' '' \
    'mivora-tool: nonexist: no such file or folder'
refused 'new full' '' \
    'mivora-tool: Folder not empty ! [full: give a new or an empty folder]'
refused 'check' '' \
    'mivora-tool: Usage: mivora-tool check ISSUE [--strict] [--cp437]'
refused 'extract issue.rs ARTS/t.txt nonexist/out' '' \
    'mivora-tool: Cannot write file ! [nonexist/out: No such file or directory]'
refused 'layout issue.rs ARTS/t.txt' '\n ERROR Unexpected end of file ! ' \
    'mivora-tool: Unexpected end of file ! [ARTS/t.txt: the tag on line 3 has no closing #>]'
refused 'picture issue.rs ARTS/pic.bmp out.png' '\n ERROR Unsupported Picture format !(GIF || PNG || JPG) ' \
    'mivora-tool: Unsupported Picture format !(GIF || PNG || JPG) [ARTS/pic.bmp: the text after the first dot, "bmp", is not png, jpg or gif]'
[ ! -e out.rs ] && [ ! -e out ] && [ ! -e out.png ] || fail "a refused command wrote its output"
echo "tool errors: ok"
