#!/usr/bin/env bash
# End to end under Xvfb with real input: a new page, three styles from the Style menu, two
# drags of the HUE slider (the second back to the start, which must give the layer back), one undo,
# the resize slider and the page colour through the colour dialog; the canvas is checked in a
# screenshot after each step.
# The shape comes from "IOS Style", which fills the page layer with the first drawing colour
# (set in the settings below), so the run needs no image file.
# usage: e2e_styles.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert compare
e2e_fresh_out
export XDG_CONFIG_HOME="$out/xdg"  # Qt's colour dialog keeps its own settings there
e2e_settings <<'EOF'
[SOFTWARE]
Vellumcraft\dword\CtlTitle1=-1
Vellumcraft\dword\CtlTitle2=-1
Vellumcraft\dword\CtlTitle3=-1
Vellumcraft\dword\CtlTitle5=-1
Vellumcraft\dword\isQuick=-1
Vellumcraft\sz\ForeColor0="255,200,40,40"
Vellumcraft\sz\ForeColor1="255,255,255,255"
EOF

pid=""
e2e_start_app "$out/program.log"
sleep 1
xdotool windowmove --sync "$wid" 0 0
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$wid")"
WX=$X; WY=$Y

# Places inside the window (the design layout of a 833 x 667 window); the right-hand column's
# rows are found in the screenshots, as their places depend on the panels and the layouts run.
CX=295; CY=270            # canvas centre (the page is centred)
STYLE_MENU="93 7"
PAGE_SWATCH="213 600"
COLUMN_X=$((WIDTH - 265)) # the right-hand column's left edge
LAYER_ROW_H=40            # height of a row of the layer list

# shellcheck source=../support/e2e_screen.sh
. "$(dirname "$0")/../support/e2e_screen.sh"

click() { xdotool mousemove --window "$wid" $1 $2 click 1; sleep 0.6; }
# Thumb of the <n>th slider of the right-hand column (1 = layer opacity, 2 = HUE ... 6 = resize)
# in a screenshot: TX TY, a place in the window to grab it; all six must be there.
thumb() {
    local tracks y x
    tracks=$(e2e_slider_tracks "$out/$1.png" $((WX + COLUMN_X + 80)) "$WY" 140 "$HEIGHT" B8B8B8 80)
    [ "$(echo "$tracks" | wc -l)" = 6 ] || e2e_fail "expected the six sliders of the open panels in $1, found: $tracks"
    y=$(echo "$tracks" | sed -n "$2p" | cut -d' ' -f1)
    read -r x y <<<"$(e2e_thumb "$out/$1.png" $((WX + COLUMN_X + 80)) $((WX + COLUMN_X + 220)) "$y")"
    [ -n "$x" ] || e2e_fail "no thumb under slider $2 in $1"
    TX=$((x - WX)); TY=$((y - WY + 4))
}
# Place of row <n> (from the top) of the layer list in a screenshot, RX RY in the window: under
# the lowest panel title's bottom line come the layer toolbar (25 pixels) and the rows.
layer_row() {
    local line
    line=$(e2e_hruns "$out/$1.png" $((WX + COLUMN_X)) "$WY" 265 "$HEIGHT" D9D9D9 200 | tail -1 | cut -d' ' -f1)
    [ -n "$line" ] || e2e_fail "no panel title in $1"
    RX=$((COLUMN_X + 60)); RY=$((line - WY + 2 + 25 + ($2 - 1) * LAYER_ROW_H + LAYER_ROW_H / 2))
}
shot() { import -window root "$out/$1.png" || e2e_fail "screenshot $1"; }
# "r g b" of a pixel of a screenshot.
px() { convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }
# The page on the canvas (128 x 128 around the centre) of a screenshot.
page() { convert "$out/$1.png" -crop 128x128+$((CX - 64))+$((CY - 64)) +repage "$out/$1.page.png"; }
# Number of differing pixels between the pages of two screenshots.
diffcount() { page "$1"; page "$2"; compare -metric AE "$out/$1.page.png" "$out/$2.page.png" null: 2>&1 | cut -d' ' -f1; }
# Sum of channel differences of the centre pixel between two screenshots.
centre_delta() {
    echo "$(px "$1" $CX $CY) $(px "$2" $CX $CY)" |
        awk '{ d = 0; for (i = 1; i <= 3; i++) { x = $i - $(i + 3); d += x < 0 ? -x : x } print d }'
}
style() {  # $1: number of Down presses to reach the item in the Style menu
    click $STYLE_MENU
    for _ in $(seq 1 "$1"); do xdotool key Down; done
    xdotool key Return
    sleep 0.8
}
drag() {  # $1 $2 start in the window, $3 steps of $4 pixels
    # The slider takes a press only after the pointer moved onto its thumb.
    xdotool mousemove --window "$wid" $(($1 - 2)) "$2"
    sleep 0.1
    xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
    sleep 0.1
    for _ in $(seq 1 "$3"); do xdotool mousemove_relative -- "$4" 0; sleep 0.05; done
    xdotool mouseup 1
    sleep 0.7
}

# New page of 128 x 128 with one blank layer.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+n
sleep 1
xdotool type 128
xdotool key Tab
xdotool type 128
xdotool key Return
sleep 1.5
shot new
read -r r g b <<<"$(px new $CX $CY)"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] || e2e_fail "new page is not light at the centre ($r $g $b)"

# 1. IOS Style: the layer becomes a rounded square in the first drawing colour.
style 4
shot ios
read -r r g b <<<"$(px ios $CX $CY)"
[ "$r" -gt 150 ] && [ "$g" -lt 100 ] && [ "$b" -lt 100 ] || e2e_fail "IOS Style: centre is not red ($r $g $b)"
read -r r g b <<<"$(px ios $((CX - 60)) $((CY - 60)))"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] || e2e_fail "IOS Style: the page corner is not left free ($r $g $b)"

# 2. Hot State on the whole document, after selecting the shape's layer.
layer_row ios 3
click $RX $RY
style 2
shot hot
[ "$(diffcount ios hot)" -gt 1000 ] || e2e_fail "Hot State changed nothing"

# 3. Irradiation: light over the shape.
style 11
shot irradiation
[ "$(diffcount hot irradiation)" -gt 100 ] || e2e_fail "Irradiation changed nothing"

# Two drags of the HUE slider: a large one, then all the way back to 0 (past the end of the
# track), which gives the layer back exactly: the drags do not compound.
thumb irradiation 2
drag $TX $TY 8 5
shot hue1
d1=$(centre_delta irradiation hue1)
[ "$d1" -gt 100 ] || e2e_fail "first HUE drag made no large change ($d1)"
thumb hue1 2
drag $TX $TY 12 -5
shot hue2
[ "$(diffcount irradiation hue2)" -eq 0 ] || e2e_fail "HUE dragged back to 0 did not give the layer back"

# One undo: back to the state after the first drag.
xdotool key ctrl+z
sleep 0.7
shot undo
[ "$(diffcount hue2 undo)" -gt 0 ] || e2e_fail "undo changed nothing on the canvas"
[ "$(diffcount hue1 undo)" -eq 0 ] || e2e_fail "undo did not bring back the canvas after the first drag"

# Resize slider: 30 pixels smaller, from the top-left corner.
thumb undo 6
drag $TX $TY 6 -5
shot resize
read -r r g b <<<"$(px resize $((CX + 50)) $((CY + 50)))"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] || e2e_fail "resize: the bottom-right of the page is still covered ($r $g $b)"

# Page colour through the colour dialog: green behind the shape.
click $PAGE_SWATCH
sleep 0.5
xdotool key alt+h
xdotool key ctrl+a
xdotool type "#30c040"
xdotool key Return
sleep 1
shot pagecolor
read -r r g b <<<"$(px pagecolor $((CX + 50)) $((CY + 50)))"
[ "$g" -gt 150 ] && [ "$r" -lt 100 ] || e2e_fail "page colour: not green ($r $g $b)"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "OK"
