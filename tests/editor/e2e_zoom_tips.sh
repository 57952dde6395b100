#!/usr/bin/env bash
# End to end under Xvfb with real input: New (toolbar button or Ctrl+N) makes a page, the main
# toolbar's Zoom In, Zoom Out and Original Size change its scale on the canvas, Undo/Redo, Open,
# Import and Icon Library run their commands, Help/About shows the card and a click hides it,
# Help/Tips switches the tips and the choice survives a restart (tip 1 shows after New only while
# tips are on).
# usage: e2e_zoom_tips.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert compare
e2e_fresh_out runtime bin
# A runtime folder of its own: no hand-off to a copy of the program another test runs.
chmod 700 "$out/runtime"
export XDG_RUNTIME_DIR="$out/runtime"
# The desktop's opener only records what it is asked to open.
opened="$out/opened.txt"
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$opened" >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
export PATH="$out/bin:$PATH"
pid=""
run=""

start() {  # $1 run name
    run="$1"
    e2e_start_app "$out/$run.log"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    WX=$X
    WY=$Y
    xdotool windowfocus --sync "$wid"
}

shot() { import -window root "$out/$run-$1.png" || e2e_fail "screenshot $1"; }

# Clicks a point of the main window (client coordinates).
click() { xdotool mousemove $((WX + $1)) $((WY + $2)) click 1; sleep "${3:-0.6}"; }

# The menu bar and the main toolbar's buttons, from the window's design.
menubar_h() { echo 18; }
help_menu() { click 130 9 0.8; }
tips_item() { click 150 32 0.8; }
zoom_in() { click 359 $(( $(menubar_h) + 21 )) 1; }
zoom_out() { click 401 $(( $(menubar_h) + 21 )) 1; }
original_size() { click 494 $(( $(menubar_h) + 21 )) 1; }

# Width in pixels of the page on the canvas: the white / light checker run on the canvas's
# middle row (the page is centred there).
page_width() {
    local row=$((WY + $(menubar_h) + 43 + 285))
    convert "$1" -crop "500x1+$((WX + 43))+$row" +repage -fx "(r>0.9&&g>0.9&&b>0.9)?1:0" \
        -format "%[fx:round(mean*w)]" info:
}

new_page() {  # Ctrl+N (or $1 = toolbar: button 1), 64 x 48 into the page dialog, OK
    if [ "${1:-}" = toolbar ]; then click 40 39 0.3; else xdotool key --window "$wid" ctrl+n; fi
    local dlg
    dlg=$(e2e_wait_window "^New...$") || e2e_fail "no page dialog"
    eval "$(xdotool getwindowgeometry --shell "$dlg")"
    xdotool mousemove $((X + 190)) $((Y + 76)) click --repeat 2 1
    sleep 0.2
    xdotool key ctrl+a
    xdotool type 64
    xdotool key Tab
    xdotool mousemove $((X + 190)) $((Y + 108)) click --repeat 2 1
    sleep 0.2
    xdotool key ctrl+a
    xdotool type 48
    xdotool key Tab
    sleep 0.2
    xdotool key Return
    sleep 1.2  # the zoom animation: five ticks
}

quit() {  # Ctrl+Q; a modified page is discarded with "No" in the save question
    local q=""
    e2e_quit_key
    for _ in $(seq 1 300); do  # the program ends, or asks first
        kill -0 "$pid" 2>/dev/null || break
        q=$(xdotool search --onlyvisible --name "^Vellumcraft$" 2>/dev/null | head -1)
        [ -n "$q" ] && break
        sleep 0.1
    done
    if [ -n "$q" ]; then
        eval "$(xdotool getwindowgeometry --shell "$q")"
        xdotool mousemove $((X + 248)) $((Y + 108)) click 1
    fi
    e2e_wait_exit
}

# Waits for a window titled $1 to show (or, with $2 = gone, to go). The bound is the shared
# one, generous: a loaded machine is slow, never a reason to fail.
await_window() {
    if [ "${2:-}" = gone ]; then
        e2e_wait_gone "$1" || e2e_fail "window '$1' still shown"
    else
        e2e_wait_window "$1" >/dev/null || e2e_fail "window '$1' not shown"
    fi
}

# Escape to the dialog titled $1 once it holds the keyboard focus (typed earlier, the key goes
# to the window behind it), then waits for the dialog to go.
escape_dialog() {
    local d
    d=$(e2e_wait_window "$1") || e2e_fail "window '$1' not shown"
    for _ in $(seq 1 300); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$d" ] && break
        sleep 0.1
    done
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$d" ] || e2e_fail "window '$1' never took the focus"
    xdotool key Escape
    await_window "$1" gone
}

# The cell of the main toolbar's button whose middle is at client x $1, in screen pixels.
button_region() { echo "36x36+$((WX + $1 - 18))+$((WY + $(menubar_h) + 3))"; }
region_differs() {  # $1 $2 screenshots, $3 region: more than 50 pixels differ
    local n
    n=$(compare -metric AE -crop "$3" "$1" "$2" null: 2>&1 | sed 's/ .*//')
    [ "${n%.*}" -gt 50 ]
}

tipsetting() { grep -E '\\TipsControl=' "$conf" | head -1 | sed 's/.*=//'; }

# Region of tip balloon 1 for tip 1, in screen pixels.
balloon_region() { echo "185x97+$((WX + 120))+$((WY + $(menubar_h) + 46))"; }
differs() {  # $1 $2 screenshots: the balloon region differs in many pixels
    local n
    n=$(compare -metric AE -crop "$(balloon_region)" "$1" "$2" null: 2>&1 | sed 's/ .*//')
    [ "${n%.*}" -gt 2000 ]
}

# ---- 1: fresh settings, tips off: New (toolbar) shows no balloon; the toolbar zooms ----
start off
new_page toolbar
shot new
w1=$(page_width "$out/off-new.png")
[ "$w1" -ge 62 ] && [ "$w1" -le 66 ] || e2e_fail "page at 100 % is $w1 pixels wide, not 64"
zoom_in
shot zoomin
w3=$(page_width "$out/off-zoomin.png")
[ "$w3" -ge 188 ] && [ "$w3" -le 196 ] || e2e_fail "page at 300 % is $w3 pixels wide, not 192"
zoom_out
zoom_out
shot zoomout
w08=$(page_width "$out/off-zoomout.png")
[ "$w08" -ge 49 ] && [ "$w08" -le 53 ] || e2e_fail "page at 80 % is $w08 pixels wide, not 51"
# Original Size pressed shows 100 %; released returns to 80 %.
original_size
shot original
w=$(page_width "$out/off-original.png")
[ "$w" -ge 62 ] && [ "$w" -le 66 ] || e2e_fail "Original Size shows the page $w pixels wide, not 64"
original_size
shot restored
w=$(page_width "$out/off-restored.png")
[ "$w" -ge 49 ] && [ "$w" -le 53 ] || e2e_fail "released Original Size shows the page $w pixels wide, not 51"
# Undo takes back the page's blank layer (Redo lights up), Redo brings it back.
shot beforeundo
click 255 39 0.8
shot undone
region_differs "$out/off-beforeundo.png" "$out/off-undone.png" "$(button_region 298)" || e2e_fail "Undo left Redo as it was"
click 298 39 0.8
shot redone
region_differs "$out/off-undone.png" "$out/off-redone.png" "$(button_region 298)" || e2e_fail "Redo left itself enabled"
# Open (after the save question: No) and Import show the file dialog; Escape cancels it.
for b in 107 150; do
    click "$b" 39 0.3
    if [ "$b" = 107 ]; then
        await_window "^Vellumcraft$"
        eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "^Vellumcraft$" | head -1)")"
        xdotool mousemove $((X + 248)) $((Y + 108)) click 1
    fi
    escape_dialog "^Open File...$"
done
# Icon Library and Help/Marwenly Website open the same web address.
click 640 39 1
help_menu
click 200 120 1
[ "$(wc -l <"$opened" 2>/dev/null)" = 2 ] || e2e_fail "addresses opened: $(cat "$opened" 2>/dev/null)"
[ "$(sort -u "$opened" | wc -l)" = 1 ] || e2e_fail "different addresses: $(cat "$opened")"
grep -Eq '^https?://' "$opened" || e2e_fail "not a web address: $(cat "$opened")"
# Help/About shows the card; a click on it hides it again.
help_menu
click 163 144 0.3
await_window "^Welcome$"
shot about
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "^Welcome$" | head -1)")"
xdotool mousemove $((X + 250)) $((Y + 300)) click 1
await_window "^Welcome$" gone
# Help/Tips on, kept at close.
help_menu
shot helpmenu
tips_item
quit
[ "$(tipsetting)" = "1" ] || e2e_fail "TipsControl $(tipsetting) after switching tips on"

# ---- 2: restart: tips on, New shows tip 1; switch them off again ----
start on
new_page
shot new
differs "$out/off-new.png" "$out/on-new.png" || e2e_fail "no tip balloon after New with tips on"
sleep 5  # the tips hide after 300 ticks
shot later
differs "$out/off-new.png" "$out/on-later.png" && e2e_fail "tip balloon still up after 5 s"
help_menu
tips_item
quit
[ "$(tipsetting)" = "0" ] || e2e_fail "TipsControl $(tipsetting) after switching tips off"

# ---- 3: restart: tips off, no balloon ----
start off2
new_page
shot new
differs "$out/off-new.png" "$out/off2-new.png" && e2e_fail "tip balloon shown with tips off"
quit
echo "OK"
