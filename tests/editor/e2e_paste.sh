#!/usr/bin/env bash
# End to end under Xvfb: Ctrl+V pastes another program's image at once, although the canvas
# never had the focus and Paste was last found with nothing to paste.
# usage: e2e_paste.sh <vellumcraft executable> <output folder> <clipboard helper>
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

# Screen pixels of the helper's opaque green in a screenshot.
greens() { import -window root "$out/$1.png" || e2e_fail "screenshot $1"; convert "$out/$1.png" txt:- | grep -ci "#00FF00"; }

e2e_start_app "$log"
sleep 1
xdotool windowmove --sync "$wid" 0 0
xdotool windowfocus --sync "$wid"
# File, New: a 16 x 16 page.
xdotool key --window "$wid" ctrl+n
sleep 1
xdotool key ctrl+a
xdotool type 16
xdotool key Tab
sleep 0.2
xdotool key ctrl+a
xdotool type 16
xdotool key Return
sleep 1.5
xdotool windowfocus --sync "$wid"
# Nothing on the clipboard: Ctrl+V pastes nothing.
xdotool key --window "$wid" ctrl+v
sleep 0.5
[ "$(greens before)" -eq 0 ] || e2e_fail "green before the paste"

"$helper" put 2>>"$log" &
hpid=$!
sleep 1.5
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+v
sleep 0.8
n=$(greens pasted)
kill "$hpid" 2>/dev/null
[ "$n" -gt 0 ] || e2e_fail "Ctrl+V did not paste the other program's image"

e2e_quit_key
sleep 0.5
q=$(e2e_wait_window "^Vellumcraft$" 20) && xdotool mousemove --window "$q" 248 108 click 1
e2e_wait_exit
echo "OK"
