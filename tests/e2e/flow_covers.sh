# The covers skipped: a key, a click or a controller button during the opening cover goes
# straight on to the menu (and does nothing else there); during the closing cover it ends the
# reader at once. Without input they keep their time: the music file of a run is as long as
# the program time that passed.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
rows_doc 60 '<#TITL=Menu#><#SELC=ART:ARTS/help.txt#>help<#ENDS#>' stage/ARTS/menu.lg2
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
pack
write_cfg

# seconds: the program time of the last run, from its music file.
seconds() {
    python3 -c 'import os, sys; print(round((os.path.getsize(sys.argv[1]) - 44) / 4 / 44100, 2))' run.wav
}
# covered NAME LINES...: a run from the launcher, the lines, a shot NAME.png two frames later,
# then X and its closing cover left to run out.
covered() {
    local name=$1
    shift
    printf 'dialog 101\n%s\nframes 2\nshot %s.png\ntap 88\n' "$(printf '%s\n' "$@")" "$name" >"$name.txt"
    replay "$name.txt" --audio-out run.wav
    expect_status 0
}

covered menu 'ms 12000' 'move 300 200'
full=$(seconds)
# A press in each part of the opening cover: the black pause, the dissolve, the pause after.
for c in 'ms 1000|tap 32' 'ms 3000|click 300 200' 'ms 6000|pad a' 'ms 7000|tap 65'; do
    covered skip 'move 300 200' "${c%%|*}" "${c#*|}"
    same_shot menu.png skip.png "$c: the menu at once"
    [ "$(python3 -c "print($(seconds) < $full - 4)")" = True ] || fail "$c: no time saved ($(seconds) s of $full)"
done
# The key that skipped acts no further, even held on; a Tab that skipped it moves no pointer.
covered held 'move 300 200' 'ms 3000' 'key 40' 'frames 20' 'keyup'
same_shot menu.png held.png "the key that skipped the cover does nothing on the menu"
covered tab 'move 300 200' 'ms 3000' 'tap 9'
same_shot menu.png tab.png "the Tab that skipped the cover moves no pointer"

# The closing cover: a key in the middle of its comb (40 of its 159 steps) ends the reader
# there, without the rest of the comb (2.1 s) and the 2 s it then stays.
printf '%s\ntap 88\n' "$START" >closing.txt
replay closing.txt --audio-out run.wav
expect_status 0
whole=$(seconds)
printf '%s\ntap 88\nframes 40\ntap 32\n' "$START" >closing.txt
replay closing.txt --audio-out run.wav
expect_status 0
[ "$(python3 -c "print(abs($whole - $(seconds) - 4.1) < 0.2)")" = True ] ||
    fail "the closing cover ran $(seconds) s, not about 4.1 s less than $whole s"
echo "covers: ok"
