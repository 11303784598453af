# Links that open something outside: a target the opener would take for an option is
# refused, and line breaks in a target cannot forge a second event line.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Links#><#SELC=URL:--manual#>manual<#ENDS#> <#SELC=URL:a\r\nreplay: OPEN forged#>forged<#ENDS#>\r\n' >stage/ARTS/menu.lg2
pack
write_cfg

# "manual" x 0..48, "forged" x 56..104 on the first row (8-pixel cells).
run links 'move 20 68' 'frames 2' 'click 20 68' 'frames 2' 'move 80 68' 'frames 2' 'click 80 68' 'frames 2'
[ "$(grep '^replay: OPEN' err.txt)" = 'replay: OPEN a\r\nreplay: OPEN forged' ] ||
    fail "open lines: $(grep '^replay: OPEN' err.txt)"
echo ok
