#!/usr/bin/env bash
# End to end under Xvfb: layers through the real window. File/New makes a 96 x 48 page with
# one layer; the layer toolbar adds a second one, Edit/Rotate 90 CW makes it 48 x 96; the
# bottom layer is selected in the layer list and moved up with the toolbar's order menu; Ctrl+Z
# brings back the stack from before the move and Edit/Redo the stack after it. Each state is
# screenshot; the layer panel and the canvas are compared between the states.
# usage: e2e_layers.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert compare
e2e_fresh_out
# The page dialog starts with the last accepted size; the layer panels open.
e2e_settings <<'CONF'
[SOFTWARE]
Vellumcraft\dword\CtlTitle1=-1
Vellumcraft\dword\CtlTitle2=-1
Vellumcraft\dword\CtlTitle3=-1
Vellumcraft\dword\CtlTitle5=-1
Vellumcraft\dword\CtlTitle6=-1
Vellumcraft\dword\isQuick=0
Vellumcraft\dword\Width=96
Vellumcraft\dword\Height=48
CONF

pid=""
e2e_start_app "$out/program.log"
sleep 1.5
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 833 ] && [ "$HEIGHT" = 667 ] || e2e_fail "window is ${WIDTH}x${HEIGHT}, the positions below expect 833x667"

# shellcheck source=../support/e2e_screen.sh
. "$(dirname "$0")/../support/e2e_screen.sh"

# Positions in the window's client area (the window's first-start size). The layer toolbar and
# rows are placed from the first screenshot, as the right-hand column's rows depend on the
# panels and the layouts run.
EDIT_MENU="54 7"; ROTATE_CW="108 232"; REDO="82 50"; REST="480 300"
COLUMN_X=$((WIDTH - 265))  # the right-hand column's left edge
# CANVAS: the canvas
CANVAS="505x565+43+62"
# The layer toolbar and the list below the lowest panel title (its bottom line is 2 pixels
# above its lower edge): ADD and ORDER on the toolbar, the order menu's "forward" item below
# the pointer, the second row of the list; PANEL: the layer rows (the toolbar button states
# differ after Undo).
place_layer_panel() {
    local line bar list
    line=$(e2e_hruns "$out/$1.png" "$COLUMN_X" 0 265 "$HEIGHT" D9D9D9 200 | tail -1 | cut -d' ' -f1)
    [ -n "$line" ] || e2e_fail "no panel title in $1"
    bar=$((line + 2 + 12))
    list=$((line + 2 + 25))
    ADD="$((COLUMN_X + 20)) $bar"; ORDER="$((COLUMN_X + 120)) $bar"
    ORDER_FOWARD="$((COLUMN_X + 144)) $((bar + 44))"
    ROW_BOTTOM="$((COLUMN_X + 72)) $((list + 40 + 17))"
    PANEL="245x140+${COLUMN_X}+$((list + 1))"
}

click() {
    xdotool mousemove --window "$wid" $1 $2
    sleep 0.3
    xdotool click 1
    sleep 0.7
}
shot() {  # the window's client area, with the pointer parked over the canvas
    xdotool mousemove --window "$wid" $REST
    sleep 0.5
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png" || e2e_fail "screenshot $1"
}
diffpx() {  # $1 $2 shots, $3 region: number of differing pixels
    convert "$out/$1.png" -crop "$3" +repage "$out/cmp-a.png" || e2e_fail "crop $1"
    convert "$out/$2.png" -crop "$3" +repage "$out/cmp-b.png" || e2e_fail "crop $2"
    local n
    n=$(compare -metric AE "$out/cmp-a.png" "$out/cmp-b.png" null: 2>&1 | cut -d' ' -f1)
    [[ "$n" =~ ^[0-9]+$ ]] || e2e_fail "compare gave '$n'"
    echo "$n"
}
same() { local n; n=$(diffpx "$1" "$2" "$3"); [ "$n" = 0 ] || e2e_fail "$4 ($n pixels differ between $1 and $2)"; }
differ() { local n; n=$(diffpx "$1" "$2" "$3"); [ "$n" != 0 ] || e2e_fail "$4 ($1 and $2 are equal)"; }

kill -0 "$pid" || e2e_fail "program ended"
xdotool windowfocus --sync "$wid"
xdotool key ctrl+n
dlg=""
for _ in $(seq 1 50); do
    dlg=$(xdotool search --onlyvisible --name "^New\.\.\.$" 2>/dev/null | head -1)
    [ -n "$dlg" ] && break
    sleep 0.1
done
[ -n "$dlg" ] || e2e_fail "no page dialog"
sleep 0.5
xdotool mousemove --window "$dlg" 216 172 click 1  # "Ok"
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^New\.\.\.$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^New\.\.\.$" >/dev/null 2>&1 && e2e_fail "page dialog still open"
sleep 2  # the page grows in
shot 0-new
place_layer_panel 0-new
click $ADD
shot 1-inserted
differ 0-new 1-inserted "$PANEL" "the layer list did not show the inserted layer"
click $EDIT_MENU
click $ROTATE_CW
shot 2-turned
differ 1-inserted 2-turned "$CANVAS" "the turned layer did not change the selection frame"
click $ROW_BOTTOM
shot 3-bottom-selected
differ 2-turned 3-bottom-selected "$CANVAS" "selecting the bottom layer did not move the frame"
click $ORDER
click $ORDER_FOWARD
shot 4-moved-up
differ 3-bottom-selected 4-moved-up "$PANEL" "moving the layer up did not change the layer list"
same 3-bottom-selected 4-moved-up "$CANVAS" "the moved layer is still the selected one on the canvas"
xdotool windowfocus --sync "$wid"
xdotool key ctrl+z
sleep 1
shot 5-undone
same 3-bottom-selected 5-undone "$PANEL" "Ctrl+Z did not bring back the layer list"
same 3-bottom-selected 5-undone "$CANVAS" "Ctrl+Z did not bring back the canvas"
click $EDIT_MENU
click $REDO
shot 6-redone
same 4-moved-up 6-redone "$PANEL" "Edit/Redo did not bring back the moved layer list"
same 4-moved-up 6-redone "$CANVAS" "Edit/Redo did not bring back the canvas"

kill -0 "$pid" || e2e_fail "program ended early"
kill "$pid"
wait "$pid" 2>/dev/null
echo "OK"
