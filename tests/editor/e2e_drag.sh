#!/usr/bin/env bash
# End to end under Xvfb with real input: a slider drag held while another copy hands over a
# document. G.mpvf (one green 128 x 128 layer) is open; the Brightness thumb is pressed, moved
# and held; a second copy hands over R.mpvf (one red 128 x 128 layer). R must not open before
# the release; after it the save question comes, No, and R opens. The pointer then crosses the
# slider with no button down and Ctrl+S saves R: its layer must still be red. Then a Brightness
# drag with Ctrl+Q pressed while it is held: the drag ends and the question comes at once; the
# release, Cancel, and the slider no longer follows the pointer. Last, a resize drag ended by Tab
# before a hand-off of G: its release and Ctrl+Z leave G's layer whole. Then T.mpvf (64 x 64,
# three layers): a resize drag with the right button pressed and released in its middle is one
# step that one Ctrl+Z takes back whole; Ctrl+Z Ctrl+Z, then Ctrl+Z Ctrl+Y, pressed during a HUE
# drag all act, in order; Ctrl+S pressed during a HUE drag writes T though another window takes
# the focus before the release. Then W.mpvf (a layer 8192 pixels wide): Delete, then Ctrl+S,
# pressed during a resize drag past the limits act once "The image is too large." is answered.
# usage: e2e_drag.sh <vellumcraft executable> <output folder>
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert compare python3 xmessage
e2e_fresh_out run docs
chmod 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run"
e2e_settings <<'EOF'
[SOFTWARE]
Vellumcraft\dword\CtlTitle1=-1
Vellumcraft\dword\CtlTitle2=-1
Vellumcraft\dword\CtlTitle3=-1
Vellumcraft\dword\CtlTitle5=-1
Vellumcraft\dword\isQuick=-1
EOF
pid=""

PYTHONPATH="$(dirname "$0")/../support" python3 - "$out/docs" <<'PY' || e2e_fail "fixtures"
import sys
from e2e_fixtures import document, png, record
folder = sys.argv[1]
document(folder + "/G.mpvf", 128, 128, [record(png(128, 128, (0, 200, 0, 255)), 128, 128)])
document(folder + "/R.mpvf", 128, 128, [record(png(128, 128, (200, 0, 0, 255)), 128, 128)])
document(folder + "/T.mpvf", 64, 64, [record(png(64, 64, c), 64, 64)
                                      for c in ((200, 0, 0, 255), (0, 200, 0, 255), (40, 60, 220, 255))])
PY
G="$out/docs/G.mpvf"
R="$out/docs/R.mpvf"
# The single layer of a saved document: its number of distinct colours, then its middle pixel.
layer_colours() {
    python3 - "$1" "$out/layer.png" <<'PY'
import subprocess, sys
blob = open(sys.argv[1], "rb").read()
start = blob.find(b"\x89PNG"); end = blob.find(b"IEND", start) + 8
open(sys.argv[2], "wb").write(blob[start:end])
print(subprocess.run(["convert", sys.argv[2], "-unique-colors", "-depth", "8", "txt:-"],
                     capture_output=True, text=True, check=True).stdout.count("\n") - 1)
print(subprocess.run(["convert", sys.argv[2], "-format", "%[pixel:p{64,64}]", "info:"],
                     capture_output=True, text=True, check=True).stdout)
PY
}
title_is() { xdotool getwindowname "$wid" 2>/dev/null | grep -q -- "- $1\$"; }
wait_title() { for _ in $(seq 1 100); do title_is "$1" && return 0; sleep 0.1; done; return 1; }
shot() { import -window root "$out/$1.png" || e2e_fail "screenshot $1"; }
# shellcheck source=../support/e2e_screen.sh
. "$(dirname "$0")/../support/e2e_screen.sh"

x_hold
(cd "$out/docs" && exec "$exe" G.mpvf) >"$out/program.log" 2>&1 &
pid=$!
wid=$(e2e_wait_window "^Marwenly Vellumcraft - G.mpvf$") || e2e_fail "G.mpvf did not open"
x_release
xdotool windowmove --sync "$wid" 0 0
eval "$(xdotool getwindowgeometry --shell "$wid")"
WX=$X; WY=$Y
COLUMN_X=$((WIDTH - 265))
CX=295; CY=270  # canvas centre

# The thumb of the <n>th slider of the right-hand column (4 Brightness, 6 Icon Resize), found in
# a screenshot once the column shows its six sliders: BX BY in the window. slider_thumb <shot> <n>
slider_thumb() {
    local tracks y x
    for _ in $(seq 1 50); do
        shot "$1"
        tracks=$(e2e_slider_tracks "$out/$1.png" $((WX + COLUMN_X + 80)) "$WY" 140 "$HEIGHT" B8B8B8 80)
        [ "$(echo "$tracks" | wc -l)" = 6 ] && break
        sleep 0.1
    done
    [ "$(echo "$tracks" | wc -l)" = 6 ] || e2e_fail "expected the six sliders of the open panels in $1, found: $tracks"
    y=$(echo "$tracks" | sed -n "${2}p" | cut -d' ' -f1)
    read -r x y <<<"$(e2e_thumb "$out/$1.png" $((WX + COLUMN_X + 80)) $((WX + COLUMN_X + 220)) "$y")"
    [ -n "$x" ] || e2e_fail "no thumb of slider $2 in $1"
    BX=$((x - WX)); BY=$((y - WY + 4))
}
brightness_thumb() { slider_thumb "$1" 4; }
# Hover onto the thumb (a press takes only after that), press and move <dx> pixels (3 unless
# given) <steps> times (4 unless given); the button stays down: grab_brightness [<steps> [<dx>]]
grab_brightness() {
    xdotool mousemove --window "$wid" $((BX - 2)) "$BY"
    sleep 0.1
    xdotool mousemove --window "$wid" "$BX" "$BY" mousedown 1
    for _ in $(seq 1 "${1:-4}"); do xdotool mousemove_relative -- "${2:-3}" 0; sleep 0.05; done
}
# The pointer crosses the slider with no button down.
sweep() {
    local dx
    for dx in 30 -20 45 5 25; do xdotool mousemove --window "$wid" $((BX + dx)) "$BY"; sleep 0.05; done
}
# Clicks a button of the save question (Yes 160, No 248, Cancel 344 across its middle row).
answer_question() {
    local q
    q=$(e2e_wait_window "^Vellumcraft$") || e2e_fail "no save question ($2)"
    xdotool mousemove --window "$q" "$1" 108 click 1
    e2e_wait_gone "^Vellumcraft$" || e2e_fail "the save question stayed ($2)"
}

# 1. A Brightness drag held while a second copy hands over R.mpvf.
brightness_thumb start
grab_brightness
"$exe" "$R" >"$out/second.log" 2>&1 &
second=$!
for _ in $(seq 1 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && { kill "$second"; xdotool mouseup 1; e2e_fail "the second copy did not end"; }
sleep 1
title_is G.mpvf || { xdotool mouseup 1; e2e_fail "the handed-over document replaced G during the drag"; }
xdotool mousemove_relative -- 12 0
xdotool mouseup 1
answer_question 248 "hand-off"
wait_title R.mpvf || e2e_fail "R.mpvf did not open after the release"
sweep
shot swept
px="%[fx:int(255*p{$CX,$CY}.r)] %[fx:int(255*p{$CX,$CY}.g)] %[fx:int(255*p{$CX,$CY}.b)]"
read -r r g b <<<"$(convert "$out/swept.png" -format "$px" info:)"
[ "$r" -gt 150 ] && [ "$g" -lt 60 ] || e2e_fail "R's layer is not red on the canvas after the sweep ($r $g $b)"
stamp=$(stat -c %y "$R")
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+s
for _ in $(seq 1 50); do [ "$(stat -c %y "$R")" != "$stamp" ] && break; sleep 0.1; done
[ "$(stat -c %y "$R")" != "$stamp" ] || e2e_fail "Ctrl+S did not write R.mpvf"
colours=$(layer_colours "$R")
[ "$(echo "$colours" | head -1)" = 1 ] && echo "$colours" | tail -1 | grep -q "srgba(200,0,0,1)" ||
    e2e_fail "R.mpvf was saved with other pixels than its own red: $colours"

# 2. Ctrl+Q during a Brightness drag ends the drag and asks at once; the release, then Cancel
#    keeps the window, and the slider does not follow the pointer afterwards.
brightness_thumb before-quit
xdotool windowfocus --sync "$wid"
grab_brightness
# Typed into the focused window: a key sent to a given window would have its release go there
# too, after the question has taken the focus, and stay held in the server.
xdotool key ctrl+q
e2e_wait_window "^Vellumcraft$" >/dev/null || { xdotool mouseup 1; e2e_fail "Ctrl+Q during the drag did not ask"; }
xdotool mouseup 1
answer_question 344 "exit"
kill -0 "$pid" 2>/dev/null || e2e_fail "Cancel did not keep the window"
shot after-cancel
sweep
shot after-sweep
crop() { convert "$out/$1.png" -crop 128x128+$((CX - 64))+$((CY - 64)) +repage "$out/$1.page.png"; }
crop after-cancel
crop after-sweep
moved=$(compare -metric AE "$out/after-cancel.page.png" "$out/after-sweep.page.png" null: 2>&1 | cut -d' ' -f1)
[ "$moved" = 0 ] || e2e_fail "the page changed while the pointer crossed the slider with no button down ($moved)"

# 3. A resize drag ended by Tab (it commits there), Ctrl+S, a second copy hands over G, then
#    the release and Ctrl+Z: nothing of the drag reaches G, whose layer stays green and whole.
slider_thumb before-resize 6
grab_brightness 8
xdotool key --window "$wid" Tab
sleep 0.5
stamp=$(stat -c %y "$R")
xdotool key --window "$wid" ctrl+s
for _ in $(seq 1 50); do [ "$(stat -c %y "$R")" != "$stamp" ] && break; sleep 0.1; done
[ "$(stat -c %y "$R")" != "$stamp" ] || { xdotool mouseup 1; e2e_fail "Ctrl+S after the Tab did not write R.mpvf"; }
x_hold
timeout 20 "$exe" "$G" >"$out/third.log" 2>&1
x_release
wait_title G.mpvf || { xdotool mouseup 1; e2e_fail "G.mpvf did not open after the drag ended"; }
xdotool mouseup 1
sleep 0.3
xdotool key --window "$wid" ctrl+z
sleep 0.5
shot after-undo
read -r r g b <<<"$(convert "$out/after-undo.png" -format "$px" info:)"
[ "$g" -gt 150 ] && [ "$r" -lt 60 ] || e2e_fail "G's layer is not green on the canvas after the release and Ctrl+Z ($r $g $b)"

# G is as it was read: no question.
e2e_stop_app

# 4. T.mpvf, its top layer (blue, the whole page) selected. A resize drag to the left with the
#    right button pressed and released halfway: after the release one Ctrl+Z shows the page
#    blue to its corners again, and nothing is left to undo (a second Ctrl+Z changes nothing).
x_hold
(cd "$out/docs" && exec "$exe" T.mpvf) >>"$out/program.log" 2>&1 &
pid=$!
wid=$(e2e_wait_window "^Marwenly Vellumcraft - T.mpvf$") || e2e_fail "T.mpvf did not open"
x_release
xdotool windowmove --sync "$wid" 0 0
sleep 1
page() { shot "$1"; convert "$out/$1.png" -crop 64x64+$((CX - 32))+$((CY - 32)) +repage "$out/$1.page.png"; }
same_page() { [ "$(compare -metric AE "$out/$1.page.png" "$out/$2.page.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
page t-start
slider_thumb t-resize 6
grab_brightness 5 -4
xdotool mousedown 3
sleep 0.1
xdotool mouseup 3
for _ in 1 2 3; do xdotool mousemove_relative -- -4 0; sleep 0.05; done
xdotool mouseup 1
sleep 0.3
page t-resized
same_page t-start t-resized && e2e_fail "the resize drag did not change the page"
xdotool key --window "$wid" ctrl+z
sleep 0.5
page t-undone
same_page t-start t-undone || e2e_fail "one Ctrl+Z after a resize drag with a right click in it did not give the page back"
xdotool key --window "$wid" ctrl+z
sleep 0.5
page t-undone2
same_page t-start t-undone2 || e2e_fail "the resize drag with a right click in it left a second step to undo"

# 5. Saturation, Brightness, then a HUE drag with Ctrl+Z Ctrl+Z held: after the release the page
#    is as after the Saturation drag. Again with Ctrl+Z Ctrl+Y: the HUE drag stays, and one
#    more Ctrl+Z gives the page as after that round's Brightness drag.
adjust() {  # adjust <slider> <shot> [keys...]
    local n="$1" name="$2"
    shift 2
    slider_thumb "$name-thumb" "$n"
    grab_brightness 6
    [ $# -gt 0 ] && xdotool key --window "$wid" "$@"
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
    page "$name"
}
adjust 3 sat1
adjust 4 bright1
adjust 2 hue1 ctrl+z ctrl+z
same_page sat1 bright1 && e2e_fail "the Brightness drag did not change the page"
same_page sat1 hue1 || e2e_fail "Ctrl+Z Ctrl+Z held during a HUE drag did not undo two steps"
adjust 3 sat2
adjust 4 bright2
adjust 2 hue2 ctrl+z ctrl+y
same_page bright2 hue2 && e2e_fail "Ctrl+Z Ctrl+Y held during a HUE drag left the HUE drag undone"
xdotool key --window "$wid" ctrl+z
sleep 0.5
page hue2-undone
same_page bright2 hue2-undone || e2e_fail "Ctrl+Z after a held Ctrl+Z Ctrl+Y did not undo the HUE drag alone"

# 6. Ctrl+S during a HUE drag, then another window takes the focus before the release; back in
#    the window nothing more is needed: T was written, with the HUE drag in it.
xmessage -title "Other window" -geometry 240x80+700+560 "other" >"$out/xmessage.log" 2>&1 &
other=$!
owid=$(e2e_wait_window "^Other window$") || e2e_fail "no other window"
xdotool windowfocus --sync "$wid"
T="$out/docs/T.mpvf"
stamp=$(stat -c %y "$T")
slider_thumb hue3-thumb 2
grab_brightness 6
xdotool key --window "$wid" ctrl+s
xdotool windowfocus --sync "$owid"
sleep 0.3
xdotool mouseup 1
sleep 0.3
xdotool windowfocus --sync "$wid"
kill "$other" 2>/dev/null
for _ in $(seq 1 50); do [ "$(stat -c %y "$T")" != "$stamp" ] && break; sleep 0.1; done
[ "$(stat -c %y "$T")" != "$stamp" ] || e2e_fail "Ctrl+S during a HUE drag ended by another window did not write T.mpvf"
page hue3
same_page hue2-undone hue3 && e2e_fail "the HUE drag before Ctrl+S did not change the page"
e2e_stop_app

# 7. W.mpvf: a 64 x 64 page under a green layer 8192 x 64. Delete during a resize drag past the
#    limits: "The image is too large.", and after OK the layer is gone. Ctrl+Z brings it back;
#    Ctrl+S during such a drag writes W after the same message.
W="$out/docs/W.mpvf"
PYTHONPATH="$(dirname "$0")/../support" python3 - "$W" <<'PY' || e2e_fail "fixture W"
import sys
from e2e_fixtures import document, png, record
document(sys.argv[1], 64, 64, [record(png(8192, 64, (0, 200, 0, 255)), 8192, 64)])
PY
x_hold
(cd "$out/docs" && exec "$exe" W.mpvf) >>"$out/program.log" 2>&1 &
pid=$!
wid=$(e2e_wait_window "^Marwenly Vellumcraft - W.mpvf$") || e2e_fail "W.mpvf did not open"
x_release
xdotool windowmove --sync "$wid" 0 0
sleep 1
centre() {  # the canvas pixel at the page's middle: r g b
    shot "$1"
    convert "$out/$1.png" -format "$px" info:
}
read -r r g b <<<"$(centre w-start)"
[ "$g" -gt 150 ] && [ "$r" -lt 60 ] || e2e_fail "W's layer is not green on the canvas ($r $g $b)"
# A resize drag to the right with <key> pressed in it: the message comes, Return answers it.
too_large() {  # too_large <shot> <key>
    local box
    slider_thumb "$1-thumb" 6
    xdotool windowfocus --sync "$wid"
    grab_brightness 6
    xdotool key "$2"
    box=$(e2e_wait_window "^Vellumcraft$") || { xdotool mouseup 1; e2e_fail "no message during the resize drag ($2)"; }
    xdotool mouseup 1
    xdotool windowfocus --sync "$box"
    xdotool key Return
    e2e_wait_gone "^Vellumcraft$" || e2e_fail "the message stayed ($2)"
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}
too_large w-delete Delete
read -r r g b <<<"$(centre w-deleted)"
[ "$g" -gt 150 ] && [ "$r" -lt 60 ] && e2e_fail "Delete during the resize drag left the layer ($r $g $b)"
xdotool key --window "$wid" ctrl+z
sleep 0.5
read -r r g b <<<"$(centre w-back)"
[ "$g" -gt 150 ] && [ "$r" -lt 60 ] || e2e_fail "Ctrl+Z did not bring the layer back ($r $g $b)"
stamp=$(stat -c %y "$W")
too_large w-save ctrl+s
for _ in $(seq 1 50); do [ "$(stat -c %y "$W")" != "$stamp" ] && break; sleep 0.1; done
[ "$(stat -c %y "$W")" != "$stamp" ] || e2e_fail "Ctrl+S during the resize drag did not write W.mpvf"

# The end: W is saved; no question.
e2e_stop_app
echo "OK"
