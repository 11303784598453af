# mivora.cfg is used as it is read: whatever a field holds, a run through every scroll method,
# the half view, paging and going back ends normally.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
rows_doc 200 '<#TITL=Rows#><#TWOC#><#HALF#>' stage/ARTS/menu.lg2
rows_doc 200 '<#TITL=Help#><#TWOC#><#HALF#>' stage/ARTS/help.txt
pack
cp "$MIVORA_BUILD_DIR"/issue/Msx?.xm .

# Help opened, paged down, and paged up with Esc held while it slides. A key held 260 ms
# outlasts the pause and the start of an effect, and one that goes down during a slide is
# still held when it ends.
moves=('key 72' 'ms 260' 'keyup' 'frames 20' 'key 34' 'ms 260' 'keyup' 'frames 20'
    'key 33' 'frames 3' 'key 27' 'ms 260' 'keyup' 'frames 20')
# Half view on, then the moves as loaded and with each preset: F1 none, F2 slide, F3
# dissolve, F4 slide without background.
tour=('tap 48' 'frames 2' "${moves[@]}")
for preset in 112 113 114 115; do tour+=("tap $preset" 'frames 2' "${moves[@]}"); done

tour_with() {
    local name=$1
    shift
    write_cfg "$@"
    run "$name" "${tour[@]}"
    grep -q ERROR "$name.out" && fail "$name: $(cat "$name.out")"
    return 0
}

# A speed near INT32_MAX in the half view of the slide without background.
tour_with hostile-speed UseScroll=1 SoftScroll=1 ScrollWithoutBackground=1 CrossFade=1 \
    SoftScrollSpeed=2147483328

# Every field at the extremes, over settings that slide without background with music. The
# fields that each decide one thing on their own take the value together, under either player;
# those of the scroll method and the player's choice take it one at a time.
base=(UseScroll=1 SoftScroll=1 ScrollWithoutBackground=1 CrossFade=1 UseMsxPlayer=1)
alone=(UseMsxPlayer MusicPlayer SoftScroll PlasmaLike UseScroll ScrollWithoutBackground
    SoftScrollSpeed)
for value in -2147483648 -1 0 640 2147483647; do
    together=()
    for field in "${CFG_FIELDS[@]}"; do
        [[ " ${alone[*]} " == *" $field "* ]] || together+=("$field=$value")
    done
    tour_with "bass$value" "${base[@]}" MusicPlayer=217 "${together[@]}"
    tour_with "fmod$value" "${base[@]}" MusicPlayer=216 "${together[@]}"
    for field in "${alone[@]}"; do tour_with "$field$value" "${base[@]}" "$field=$value"; done
done
echo "settings: ok"
