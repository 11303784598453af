# Print Screen and F12 save the frame on screen as mivora-YYYYMMDD-HHMMSS.png in the pictures
# folder, else the home folder: a new file each time, never written through a link.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

cp "$ISSUE" "$MIVORA_BUILD_DIR"/issue/Msx*.xm .
write_cfg
mkdir home pictures
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
unset XDG_PICTURES_DIR

# shots DIR: the screenshots in DIR, one a line.
shots() { find "$1" -maxdepth 1 -name 'mivora-*.png' | sort; }
NAME='mivora-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png'

# Print Screen and F12, on the menu and again after a page; each screenshot equals `shot`.
printf '%s\n' "$START" 'move 300 200' 'frames 2' 'shot menu.png' 'tap 44' 'frames 2' \
    'tap 34' 'frames 30' 'shot page.png' 'tap 123' 'frames 2' 'key 88' >keys.txt
XDG_PICTURES_DIR="$WORK/pictures" replay keys.txt
expect_status 0
mapfile -t saved < <(grep '^replay: SCREENSHOT ' err.txt | cut -d' ' -f3-)
[ "${#saved[@]}" = 2 ] || fail "two screenshot lines expected: $(cat err.txt)"
[ "$(shots "$WORK/pictures")" = "$(printf '%s\n' "${saved[@]}" | sort)" ] || fail "files $(shots "$WORK/pictures"), lines ${saved[*]}"
for f in "${saved[@]}"; do
    [[ $(basename "$f") =~ ^$NAME$ ]] || fail "name $f"
    [ "$(png_header "$f")" = "640 480 8 2" ] || fail "$f is $(png_header "$f")"
done
same_shot "${saved[0]}" menu.png "Print Screen on the menu"
same_shot "${saved[1]}" page.png "F12 after a page"
[ -z "$(shots home)" ] || fail "screenshot in the home folder although pictures were named"

# The pictures folder of user-dirs.dirs, else the home folder.
mkdir -p home/.config home/Bilder
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >home/.config/user-dirs.dirs
printf '%s\n' "$START" 'tap 44' 'frames 2' 'key 88' >one.txt
replay one.txt
expect_status 0
[ "$(shots home/Bilder | wc -l)" = 1 ] || fail "no screenshot in the user-dirs pictures folder: $(cat err.txt)"
rm home/.config/user-dirs.dirs
replay one.txt
expect_status 0
[ "$(shots home | wc -l)" = 1 ] || fail "no screenshot in the home folder: $(cat err.txt)"
# A user-dirs.dirs that is a FIFO is no settings file: read without waiting, it counts as none.
# The file gets the permissions of the umask.
rm home/mivora-*.png
mkfifo home/.config/user-dirs.dirs
(umask 002; timeout 60 "$REPLAY" one.txt >out.txt 2>err.txt) || fail "a FIFO for user-dirs.dirs: status $?"
[ "$(shots home | wc -l)" = 1 ] || fail "no screenshot with a FIFO for user-dirs.dirs: $(cat err.txt)"
[ "$(stat -c %a "$(shots home)")" = 664 ] || fail "the screenshot's permissions: $(stat -c %a "$(shots home)")"
rm home/.config/user-dirs.dirs

# Links planted under the names of the coming seconds are never written through: the next
# free name is taken.
mkdir trap
now=$(date +%s)
for ((t = now; t < now + 60; t++)); do
    ln -s "$WORK/victim" "trap/mivora-$(date -d "@$t" +%Y%m%d-%H%M%S).png"
done
XDG_PICTURES_DIR="$WORK/trap" replay one.txt
expect_status 0
[ ! -e victim ] || fail "written through a link"
made=$(find trap -maxdepth 1 -type f -name 'mivora-*.png')
[[ $(basename "$made") =~ ^mivora-[0-9]{8}-[0-9]{6}-2\.png$ ]] || fail "expected a -2 file, got '$made'"

# A folder that cannot take the file: a line says so and the magazine goes on.
HOME="$WORK/missing" replay one.txt
expect_status 0
grep -q "^replay: SCREENSHOT failed: $WORK/missing/mivora-" err.txt || fail "no failure line: $(cat err.txt)"
echo "screenshot: ok"
