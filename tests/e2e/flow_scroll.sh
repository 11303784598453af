# Paging through one- and two-column documents, Home and End, and the half view. A document
# scrolled to row N must look exactly like the same document written from row N on.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
write_cfg

# One column: twenty 16-pixel rows fill the 336-row view.
shot_of one-20 '' 20 100
shot_of one-down '' 0 100 'tap 34'
same_shot one-down.png one-20.png "Page Down shows row 20 first"
shot_of one-top '' 0 100
shot_of one-down-up '' 0 100 'tap 34' 'frames 2' 'tap 33'
same_shot one-down-up.png one-top.png "Page Up returns to the top"
# 99 rows and the empty one the layout appends: from row 80 the rest fits.
shot_of one-80 '' 80 99
shot_of one-end '' 0 99 'tap 35'
same_shot one-end.png one-80.png "End stops where the rest fits"
shot_of one-top-99 '' 0 99
shot_of one-end-home '' 0 99 'tap 35' 'frames 2' 'tap 36'
same_shot one-end-home.png one-top-99.png "Home"
shot_of one-end-down '' 0 99 'tap 35' 'frames 2' 'tap 34' 'frames 2' 'tap 40'
same_shot one-end-down.png one-80.png "nothing moves down after the end"
shot_of one-3 '' 3 100
shot_of one-rows '' 0 100 'tap 40' 'frames 2' 'tap 40' 'frames 2' 'tap 40' 'frames 2' 'tap 40' 'frames 2' 'tap 38'
same_shot one-rows.png one-3.png "Down and Up move by rows"

# No row moves in a document with NLSC: Down turns a page.
shot_of nlsc-20 '<#NLSC#>' 20 100
shot_of nlsc-down '<#NLSC#>' 0 100 'tap 40'
same_shot nlsc-down.png nlsc-20.png "Down pages with NLSC"

# Two columns move by both columns, also with Down.
shot_of two-40 '<#TWOC#>' 40 200
shot_of two-down '<#TWOC#>' 0 200 'tap 34'
same_shot two-down.png two-40.png "Page Down moves two columns"
shot_of two-arrow '<#TWOC#>' 0 200 'tap 40'
same_shot two-arrow.png two-40.png "Down moves two columns"
shot_of two-edge '<#TWOC#>' 0 200 'move 600 200' 'frames 2' 'click 600 200' 'frames 2' 'move 300 200'
same_shot two-edge.png two-40.png "an edge click moves two columns"

# Half view ('0') in a HALF document moves one column at a time, where the scroll settings
# allow it.
shot_of half-20 '<#TWOC#><#HALF#>' 20 200
shot_of half-40 '<#TWOC#><#HALF#>' 40 200
shot_of half-on '<#TWOC#><#HALF#>' 0 200 'tap 48' 'frames 2' 'tap 34'
same_shot half-on.png half-20.png "half view moves one column"
shot_of half-off '<#TWOC#><#HALF#>' 0 200 'tap 48' 'frames 2' 'tap 48' 'frames 2' 'tap 34'
same_shot half-off.png half-40.png "half view toggled off again"
# F2 (slide with background) does not allow the half view: the toggle has no effect.
shot_of half-f2 '<#TWOC#><#HALF#>' 0 200 'tap 113' 'frames 2' 'tap 48' 'frames 2' 'tap 34' 'frames 30'
same_shot half-f2.png half-40.png "no half view with the F2 preset"
# F4 (slide without background) allows it.
shot_of half-f4 '<#TWOC#><#HALF#>' 0 200 'tap 115' 'frames 2' 'tap 48' 'frames 2' 'tap 34' 'frames 30'
same_shot half-f4.png half-20.png "half view with the F4 preset"
echo "scroll: ok"
