#!/usr/bin/env bash
# End to end under Xvfb: the canvas tools with real pointer drags. A new 64 x 48 page gets a
# filled rectangle and an ellipse drawn, its layer moved and nudged, a rectangle selected and cut with
# Ctrl+X, and pasted back with Ctrl+V; the canvas pixels are checked in a screenshot after
# each step. A polygon selection of two vertices and Delete keep the layer. At the end the
# pencil eraser clears a stroke and Ctrl+Z brings it back. Between them the outlined ellipse
# with a pen of 3 draws a one-pixel-wide drag and a click; last, a pen of 4 draws a rectangle,
# a line and a dot exactly four pixels across.
# The clipboard is then exchanged with another program: it reads the editor's copy, and its
# own image pastes as a new layer.
# usage: e2e_canvas.sh <vellumcraft executable> <output folder> <clipboard helper>
set -u
exe="$1"
out="$2"
helper="$3"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
[ -x "$helper" ] || { echo "FAIL: no clipboard helper at $helper"; exit 1; }
need_tools xdotool import convert
e2e_fresh_out
log="$out/program.log"
pid=""

start() {
    e2e_start_app "$log"
    sleep 1
    xdotool windowmove --sync "$wid" 0 0
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}

stop() {  # $1: "ask" when the document was changed, so the save question must come
    e2e_quit_key
    local q=""
    for _ in $(seq 1 20); do
        q=$(xdotool search --onlyvisible --name "^Vellumcraft$" 2>/dev/null | head -1)
        [ -n "$q" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ "${1:-}" = ask ]; then
        [ -n "$q" ] || e2e_fail "no save question for the changed document"
        # Answer No: the button in the middle of the question's row, placed from its window.
        sleep 0.3
        xdotool mousemove --window "$q" 248 108 click 1
    else
        [ -z "$q" ] || e2e_fail "save question for an unchanged program"
    fi
    e2e_wait_exit
}

shot() { import -window root "$out/$1.png" || e2e_fail "screenshot $1"; }
# Colour of one screen pixel as "r,g,b".
px() {
    convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
expect_px() {  # shot x y colour what
    local c
    c=$(px "$1" "$2" "$3")
    [ "$c" = "$4" ] || e2e_fail "$5: pixel ($2, $3) of $1 is $c, expected $4"
}
expect_not_px() {
    local c
    c=$(px "$1" "$2" "$3")
    [ "$c" != "$4" ] || e2e_fail "$5: pixel ($2, $3) of $1 is $c"
}
# Moves the pointer and waits for it, unless it is already there: xdotool would wait seconds for
# a move that never happens.
move_to() {
    local at
    at=$(xdotool getmouselocation | sed 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
    [ "$at" = "$1 $2" ] || xdotool mousemove --sync "$1" "$2"
}
drag() {  # x1 y1 x2 y2
    move_to "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    local steps=6 i
    for i in $(seq 1 $steps); do
        move_to $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps ))
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.2
    # Off the canvas, so the outline under the pointer is not in the screenshots.
    move_to 700 500
    sleep 0.3
}
click() { move_to "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.4; }

# First run writes the settings; the colour slots are then set to opaque red and blue.
start
stop
[ -f "$conf" ] || e2e_fail "no settings file"
# The Properties panel (with the pen width) starts open.
sed -i -e 's/ForeColor0=.*/ForeColor0="255,255,0,0"/' -e 's/ForeColor1=.*/ForeColor1="255,0,0,255"/' \
    -e 's/isQuick=.*/isQuick=-1/' "$conf"

start
# File, New: a 64 x 48 page.
xdotool key --window "$wid" ctrl+n
sleep 1

xdotool key ctrl+a
xdotool type 64
xdotool key Tab
sleep 0.2
xdotool key ctrl+a
xdotool type 48
xdotool key Return
sleep 1.5
xdotool windowfocus --sync "$wid"
shot new

# The page: the first non-grey pixel on a row through the canvas middle is its border. The
# canvas is the grey run down column 100.
cy=$(convert "$out/new.png" -crop 1x1000+100+0 txt:- |
    awk -F'[ ,:()]+' 'NR > 1 && $3 == 128 && $4 == 128 && $5 == 128 { if (!t) t = $2; b = $2 }
                      END { print int((t + b) / 2) }')
row=$(convert "$out/new.png" -crop 480x1+60+"$cy" txt:- | awk -F'[ ,:()]+' 'NR > 1 && !($3 == 128 && $4 == 128 && $5 == 128) { print $1 + 60; exit }')
[ -n "$row" ] || e2e_fail "no page on the canvas"
x0=$((row + 1))
col=$(convert "$out/new.png" -crop 1x540+$((x0 + 10))+70 txt:- | awk -F'[ ,:()]+' 'NR > 1 && !($3 == 128 && $4 == 128 && $5 == 128) { print $2 + 70; exit }')
[ -n "$col" ] || e2e_fail "no page top"
y0=$((col + 1))
echo "page origin on screen: $x0, $y0"
expect_px new $((x0 + 2)) $((y0 + 2)) "255,255,255" "blank page"

# Filled rectangle tool (button 9): a drag from page (10, 10) to (20, 16) fills 10..20 x 10..16.
click 20 303
drag $((x0 + 10)) $((y0 + 10)) $((x0 + 20)) $((y0 + 16))
shot rect
expect_px rect $((x0 + 10)) $((y0 + 10)) "255,0,0" "rectangle corner"
expect_px rect $((x0 + 20)) $((y0 + 16)) "255,0,0" "rectangle far corner"
expect_not_px rect $((x0 + 21)) $((y0 + 12)) "255,0,0" "right of the rectangle"
expect_not_px rect $((x0 + 9)) $((y0 + 12)) "255,0,0" "left of the rectangle"

# Filled ellipse tool (button 7) from page (30, 20) to (50, 40): its middle is red, its
# bounding corner is not.
click 20 251
drag $((x0 + 30)) $((y0 + 20)) $((x0 + 50)) $((y0 + 40))
shot ellipse
expect_px ellipse $((x0 + 40)) $((y0 + 30)) "255,0,0" "ellipse middle"
expect_not_px ellipse $((x0 + 30)) $((y0 + 20)) "255,0,0" "ellipse bounding corner"
# It reaches the press and pointer pixels' columns and rows, and no further: the pixels beside
# it show the page's grey checker.
neutral() { local r g b; IFS=, read -r r g b < <(px "$1" "$2" "$3"); [ "$r" = "$g" ] && [ "$g" = "$b" ]; }
for at in "30 30" "50 30" "40 20" "40 40"; do
    read -r ex ey <<<"$at"
    neutral ellipse $((x0 + ex)) $((y0 + ey)) && e2e_fail "ellipse edge at ($ex, $ey) is not painted"
done
for at in "29 30" "51 30" "40 19" "40 41"; do
    read -r ex ey <<<"$at"
    neutral ellipse $((x0 + ex)) $((y0 + ey)) || e2e_fail "beside the ellipse at ($ex, $ey) is painted"
done
expect_px ellipse $((x0 + 12)) $((y0 + 12)) "255,0,0" "rectangle kept"

# Outlined ellipse (button 6) with a pen of 3 (two steps up on the pen width's spinner): a drag
# down page column 56 from row 10 to 17 paints a band three columns wide that reaches one row
# past each end and no further; a click at (60, 40) leaves a dot of the pen's size.
click 20 225
click 398 582
click 398 582
drag $((x0 + 56)) $((y0 + 10)) $((x0 + 56)) $((y0 + 17))
click $((x0 + 60)) $((y0 + 40))
move_to 700 500
sleep 0.3
shot thin
for at in "56 10" "56 17" "55 13" "57 13" "60 40" "59 40" "61 40" "60 39" "60 41"; do
    read -r ex ey <<<"$at"
    neutral thin $((x0 + ex)) $((y0 + ey)) && e2e_fail "wide-pen ellipse at ($ex, $ey) is not painted"
done
for at in "56 8" "56 19" "56 4" "56 23" "54 13" "58 13" "60 38" "60 42" "58 40" "62 40"; do
    read -r ex ey <<<"$at"
    neutral thin $((x0 + ex)) $((y0 + ey)) || e2e_fail "beyond the wide-pen ellipse at ($ex, $ey) is painted"
done

# Move tool (button 1): drag the layer 5 pixels right and 3 down.
click 20 104
drag $((x0 + 12)) $((y0 + 12)) $((x0 + 17)) $((y0 + 15))
shot moved
expect_px moved $((x0 + 15)) $((y0 + 13)) "255,0,0" "moved rectangle"
expect_not_px moved $((x0 + 10)) $((y0 + 12)) "255,0,0" "old place of the rectangle"
expect_px moved $((x0 + 25)) $((y0 + 19)) "255,0,0" "moved rectangle's far corner"

# The canvas has the keyboard after the press: the Right arrow nudges the layer one pixel.
xdotool key --window "$wid" Right
sleep 0.4
shot nudged
expect_px nudged $((x0 + 26)) $((y0 + 15)) "255,0,0" "nudged rectangle's right column"
expect_not_px nudged $((x0 + 15)) $((y0 + 15)) "255,0,0" "nudged rectangle's old left column"

# Selection tool (button 2): select page (14, 12) to (19, 17) and cut it with Ctrl+X.
click 20 131
drag $((x0 + 14)) $((y0 + 12)) $((x0 + 19)) $((y0 + 17))
xdotool key --window "$wid" ctrl+x
sleep 0.6
shot cut
expect_not_px cut $((x0 + 16)) $((y0 + 14)) "255,0,0" "cut pixels"
expect_px cut $((x0 + 22)) $((y0 + 14)) "255,0,0" "pixels beside the cut"

# Paste it back: a new layer at the same place.
xdotool key --window "$wid" ctrl+v
sleep 0.6
shot paste
expect_px paste $((x0 + 16)) $((y0 + 14)) "255,0,0" "pasted pixels"
expect_px paste $((x0 + 22)) $((y0 + 14)) "255,0,0" "pixels beside the paste"

# Another program sees the cut part: a 6 x 6 image and the marker text.
"$helper" read >"$out/clip.txt" 2>>"$log" || e2e_fail "clipboard helper read"
grep -qx "text: Pictarel" "$out/clip.txt" || e2e_fail "marker text: $(cat "$out/clip.txt")"
grep -qx "image: 6x6" "$out/clip.txt" || e2e_fail "clipboard image: $(cat "$out/clip.txt")"

# Its image pastes as a new opaque layer at the page's top-left corner.
"$helper" put 2>>"$log" &
hpid=$!
sleep 1.5
xdotool key --window "$wid" ctrl+v
sleep 0.6
shot foreign
kill "$hpid" 2>/dev/null
expect_px foreign $((x0 + 3)) $((y0 + 2)) "0,255,0" "pasted image of another program"
expect_px foreign $((x0 + 16)) $((y0 + 14)) "255,0,0" "earlier paste kept"

# Polygon selection (third button of the selection tool's flyout) of two vertices on the pasted
# image, closed with a right click: a selection that holds no pixel, so Delete keeps the layer.
click 20 131
click 117 132
click $((x0 + 2)) $((y0 + 2))
click $((x0 + 4)) $((y0 + 2))
xdotool click 3
sleep 0.4
xdotool key --window "$wid" Delete
sleep 0.4
click 20 171  # the pencil: the selection is dropped and the page shows undimmed
move_to 700 500
sleep 0.3
shot polygon
expect_px polygon $((x0 + 3)) $((y0 + 2)) "0,255,0" "pasted image after Delete with a two-vertex polygon"

# Pencil eraser (the last tool button, first choice of its flyout) on the pasted layer: a
# stroke along its row 2 clears those pixels down to the blank page; Ctrl+Z brings them back.
click 20 358
drag $((x0 + 1)) $((y0 + 2)) $((x0 + 5)) $((y0 + 2))
shot erased
for x in 1 3 5; do  # the blank page shows through, as in the new page's screenshot
    expect_px erased $((x0 + x)) $((y0 + 2)) "$(px new $((x0 + x)) $((y0 + 2)))" "erased pixel $x of the stroke"
done
expect_px erased $((x0 + 3)) $((y0 + 3)) "0,255,0" "pixel under the eraser stroke"
xdotool key --window "$wid" ctrl+z
sleep 0.6
shot unerased
expect_px unerased $((x0 + 3)) $((y0 + 2)) "0,255,0" "erased pixel after Ctrl+Z"
expect_px unerased $((x0 + 5)) $((y0 + 2)) "0,255,0" "end of the eraser stroke after Ctrl+Z"

# An even pen (one more step up on the pen width's spinner: 4) on the first layer, chosen with
# the move tool on its ellipse: a rectangle from page (10, 27) to (22, 37) paints four pixels
# across each side, two of them left of (above) the outline's pixel and one right of (below)
# it; a line from (8, 44) to (30, 44) paints rows 42 to 45 from column 8 to 30, preview and
# final alike; a line click at (32, 30) leaves the pen's round dot, 4 pixels across (its edge
# pixels smoothed).
click 20 104
click $((x0 + 46)) $((y0 + 33))
click 20 277
click 398 582
drag $((x0 + 10)) $((y0 + 27)) $((x0 + 22)) $((y0 + 37))
click 20 199
drag $((x0 + 8)) $((y0 + 44)) $((x0 + 30)) $((y0 + 44))
click $((x0 + 32)) $((y0 + 30))
move_to 700 500
sleep 0.3
shot evenpen
for at in "8 32" "11 32" "20 32" "23 32" "16 25" "16 28" "16 35" "16 38" \
          "8 42" "30 45" "20 42" "20 45" "31 29" "32 30" "31 30" "32 29"; do
    read -r ex ey <<<"$at"
    expect_px evenpen $((x0 + ex)) $((y0 + ey)) "255,0,0" "even pen at ($ex, $ey)"
done
for at in "7 32" "12 32" "19 32" "24 32" "16 24" "16 29" "16 34" "16 39" \
          "7 44" "31 44" "20 41" "20 46" "29 30" "34 30" "32 27" "32 32"; do
    read -r ex ey <<<"$at"
    expect_not_px evenpen $((x0 + ex)) $((y0 + ey)) "255,0,0" "beside the even pen at ($ex, $ey)"
done

stop ask
echo "OK"
