#!/usr/bin/env bash
# A user's work from the first start to the export, end to end under Xvfb with real input
# (key presses, menu clicks, pointer drags) on the real program with a fresh settings folder.
# Each step takes a screenshot and checks pixels whose value is known:
#   1  first start: the start-up card, then the main window with the welcome text and tips strip
#   2  File, New: a 64 x 64 page
#   3  File, Import: a damaged icon (a message, nothing changes), a PNG with alpha, and the
#      32 x 32 frame of a three-size icon chosen in the format chooser
#   4  colours picked from the canvas; a filled ellipse and a filled rectangle drawn with them
#   5  two styles from the Style menu, a HUE drag, Undo twice, Redo once
#   6  a rectangle selected and cut, pasted back, the pasted layer moved
#   7  Save As .mpvf and exit; a truncated copy on the command line (a message, the layers read
#      whole, untitled and unsaved: Ctrl+Q asks); the saved one on the command line shows the
#      canvas seen before the exit
#   8  Export ICO, PNG and GIF, checked with icotool, identify and the editor's own import;
#      an export into a place that cannot be written gives a message and leaves no file
#   9  a second copy with a document path: the first window opens it, the second ends
#      (the read-back layer of step 8 is unsaved: the window asks; Cancel keeps it, No drops it)
# usage: e2e_journey.sh <vellumcraft executable> <output folder> [<clipboard helper>]
# The screenshot of step 6 is docs/editing.png of the README (cropped to the window).
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert compare identify icotool python3 cmp
e2e_fresh_out run files
chmod 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run"
files="$out/files"
# The program runs in the files folder, where its file dialogs start: short names to type.
fx="$files"
cd "$files" || e2e_fail "no files folder"
log="$out/program.log"
pid=""
step=""

begin() { step="$1"; E2E_WHERE=" (step $1)"; echo "step $1 (at ${SECONDS} s): $2"; }

# ---- fixtures -----------------------------------------------------------------------------
# A 64 x 64 PNG: an opaque red band in columns 0..15, the rest fully transparent.
convert -size 64x64 xc:none -fill '#FF0000' -draw 'rectangle 0,0 15,63' "PNG32:$fx/band.png" || e2e_fail "fixture band.png"
# An icon with three frames: 16 blue, 32 green, 48 yellow.
convert -size 16x16 xc:'#0000FF' "PNG32:$fx/f16.png" &&
    convert -size 32x32 xc:'#00FF00' "PNG32:$fx/f32.png" &&
    convert -size 48x48 xc:'#FFFF00' "PNG32:$fx/f48.png" &&
    icotool -c -o "$fx/sizes.ico" "$fx/f16.png" "$fx/f32.png" "$fx/f48.png" || e2e_fail "fixture sizes.ico"
# A damaged icon: the directory promises three frames, the file ends inside the second entry.
head -c 30 "$fx/sizes.ico" >"$fx/damaged.ico"
# Another document (a 96 x 96 page, one blue layer) for the second copy to hand over.
PYTHONPATH="$(dirname "$0")/../support" python3 - "$fx/blue.mpvf" <<'PY' || e2e_fail "fixture blue.mpvf"
import sys
from e2e_fixtures import document, png, record
document(sys.argv[1], 96, 96, [record(png(96, 96, (0, 0, 255, 255)), 96, 96)])
PY

# ---- helpers ------------------------------------------------------------------------------
# Waits for a visible window whose name matches the pattern $1; prints its id.
wait_window() {  # $1 pattern, $2 tenths of a second to wait (100)
    e2e_wait_window "$@" || return 1
    sleep 0.4
}
alive() { kill -0 "$pid" 2>/dev/null; }
# Chooses No in the save question: a click on its No button, which does not depend on where
# the keyboard focus is when the key would arrive.
press_no() { xdotool mousemove --sync --window "$1" 248 108 click 1; }
# Starts the program with optional arguments; sets pid and wid (the main window at 0, 0).
start() {
    e2e_start_app "$log" "$@"
    sleep 1
    xdotool windowmove --sync "$wid" 0 0
    xdotool windowfocus --sync "$wid"
}
# Ctrl+Q; the program must end without an error (no question: the document is saved).
quit_saved() { e2e_stop_app; }
# Dismisses the program's message box; the main window must still be there afterwards.
dismiss_message() {  # $1 what the message is about
    local box="" w
    for _ in $(seq 1 50); do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            case "$(xdotool getwindowname "$w")" in "Marwenly Vellumcraft"*) ;; *) box=$w ;; esac
        done
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || e2e_fail "no message for $1"
    sleep 0.3
    import -window root "$out/message-$step.png"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    for _ in $(seq 1 30); do xdotool getwindowname "$box" >/dev/null 2>&1 && xdotool search --onlyvisible --name . | grep -qx "$box" || break; sleep 0.1; done
    xdotool search --onlyvisible --name . | grep -qx "$box" && e2e_fail "the message for $1 stayed open"
    sleep 0.3
    alive || e2e_fail "the program ended after the message for $1"
    xdotool search --onlyvisible --name "^Marwenly Vellumcraft" >/dev/null || e2e_fail "no main window after $1"
}
shot() { xdotool mousemove 760 640; sleep 0.4; import -window root "$out/$1.png" || e2e_fail "screenshot $1"; }
# "r,g,b" of one pixel of a screenshot.
px() { convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
# Page pixel ($2, $3) of screenshot $1 must be / must not be colour $4.
is_px() { local c; c=$(px "$1" $((X0 + $2)) $((Y0 + $3))); [ "$c" = "$4" ] || e2e_fail "$5: page pixel ($2, $3) is $c, expected $4"; }
not_px() { local c; c=$(px "$1" $((X0 + $2)) $((Y0 + $3))); [ "$c" != "$4" ] || e2e_fail "$5: page pixel ($2, $3) is still $c"; }
# Pixels that differ between the 64 x 64 pages of two screenshots.
page_diff() {
    convert "$out/$1.png" -crop 64x64+"$X0"+"$Y0" +repage "$out/$1.page.png"
    convert "$out/$2.png" -crop 64x64+"$X0"+"$Y0" +repage "$out/$2.page.png"
    compare -metric AE "$out/$1.page.png" "$out/$2.page.png" null: 2>&1 | sed 's/ .*//'
}
# (No --sync on a move that may not move the pointer: xdotool would wait for it for seconds.)
click() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click 1; sleep "${3:-0.5}"; }
drag() {  # x1 y1 x2 y2 on the screen
    xdotool mousemove "$1" "$2"
    sleep 0.15
    xdotool mousedown 1
    sleep 0.1
    local i
    for i in 1 2 3 4 5 6; do
        xdotool mousemove --sync $(( $1 + ($3 - $1) * i / 6 )) $(( $2 + ($4 - $2) * i / 6 ))
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.4
}
pdrag() { drag $((X0 + $1)) $((Y0 + $2)) $((X0 + $3)) $((Y0 + $4)); }  # in page pixels
pclick() { click $((X0 + $1)) $((Y0 + $2)); }
# The left tool bar's buttons (the window's design layout).
tool() {
    case "$1" in
    move) click 20 104 ;; select) click 20 131 ;; ellipse) click 20 251 ;; rect) click 20 303 ;;
    picker) click 20 344 ;;
    esac
}
# The side panels' headers, all folded on a fresh start: HUE/Saturation and Layer.
HUE_HEADER="612 91"
# Types path $2 into the file dialog $1 and presses Return. The dialog's completer now and
# then swallows a typed key, and the dialog then says the file is not found: close that box
# and retype.
dialog_type() {
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$1"
        xdotool key ctrl+a
        xdotool type --delay 40 "$2"
        sleep 0.2
        xdotool key Return
        for _ in $(seq 1 30); do
            xdotool search --onlyvisible --name "^Open File...$" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
        echo "  the file dialog did not take $2 (at ${SECONDS} s): retyping"
        import -window root "$out/dialog-retry-$step-${SECONDS}.png"
        xdotool key Return
        sleep 0.3
    done
    e2e_fail "the file dialog did not take $2"
}
# File/Import (Ctrl+I) of $1 through the file dialog.
import_file() {
    local dlg=""
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$wid"
        xdotool key --window "$wid" ctrl+i
        dlg=$(wait_window "^Open File...$" 30) && break
    done
    [ -n "$dlg" ] || e2e_fail "no import dialog"
    dialog_type "$dlg" "$1"
}
# File, Export..., item $1 (1 ICO, 2 PNG, 3 GIF) to the path $2.
export_as() {
    echo "  export $2 (at ${SECONDS} s)"
    xdotool windowfocus --sync "$wid"
    click 18 8
    xdotool key Down Down Down Down Down Down Right
    sleep 0.3
    for _ in $(seq 2 "$1"); do xdotool key Down; done
    xdotool key Return
    local dlg
    dlg=$(wait_window "^Open File...$") || e2e_fail "no export dialog for item $1"
    dialog_type "$dlg" "$2"
    sleep 0.4
}
# The page's top-left pixel on the screen (X0, Y0): the page border is the first pixel on the
# canvas's middle row / column that is not the canvas grey.
find_page() {
    local cy=330 row col
    row=$(convert "$out/$1.png" -crop 480x1+60+"$cy" txt:- | awk -F'[ ,:()]+' 'NR > 1 && !($3 == 128 && $4 == 128 && $5 == 128) { print $1 + 60; exit }')
    [ -n "$row" ] || e2e_fail "no page on the canvas"
    X0=$((row + 1))
    col=$(convert "$out/$1.png" -crop 1x540+$((X0 + 20))+70 txt:- | awk -F'[ ,:()]+' 'NR > 1 && !($3 == 128 && $4 == 128 && $5 == 128) { print $2 + 70; exit }')
    [ -n "$col" ] || e2e_fail "no page top"
    Y0=$((col + 1))
}

# ---- 1: first start ----------------------------------------------------------------------
begin 1 "first start: start-up card, main window, welcome text, tips strip"
x_hold
"$exe" >>"$log" 2>&1 &
pid=$!
card=0
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^Marwenly Vellumcraft" >/dev/null 2>&1 && break
    if [ "$card" = 0 ] && xdotool search --onlyvisible --name "^Welcome$" >/dev/null 2>&1; then
        import -window root "$out/1-card.png"
        # The card is drawn in the middle of the black root window.
        [ "$(px 1-card 640 512)" != "0,0,0" ] && card=1
    fi
    sleep 0.1
done
x_release
[ "$card" = 1 ] || e2e_fail "no start-up card before the main window"
wid=$(xdotool search --onlyvisible --name "^Marwenly Vellumcraft" 2>/dev/null | head -1)
[ -n "$wid" ] || e2e_fail "no main window"
# The welcome text is up from 0.25 s to 2 s after the window appears: the window's own picture
# is taken at once, again and again, until the light letters show in the canvas's middle and
# the tips strip at the bottom.
light=0 tips=""
for _ in $(seq 1 60); do
    import -window "$wid" "$out/1-start.png" 2>/dev/null || continue
    light=$(convert "$out/1-start.png" -crop 350x30+150+270 +repage -fx "(r>0.8&&g>0.8&&b>0.8)?1:0" -format "%[fx:round(mean*w*h)]" info:)
    tips=$(px 1-start 300 662)  # the tips strip: pale yellow
    [ "$light" -gt 50 ] && case "$tips" in 25[0-5],25[0-5],2[0-4][0-9]) true ;; *) false ;; esac && break
done
[ "$light" -gt 50 ] || e2e_fail "no welcome text on the canvas ($light light pixels)"
case "$tips" in 25[0-5],25[0-5],2[0-4][0-9]) ;; *) e2e_fail "no tips strip at the bottom ($tips)" ;; esac
xdotool windowmove --sync "$wid" 0 0
xdotool windowfocus --sync "$wid"
sleep 0.1

# ---- 2: File, New 64 x 64 ----------------------------------------------------------------
begin 2 "File, New: 64 x 64"
click 18 8
xdotool key Down Return
dlg=$(wait_window "^New...$") || e2e_fail "no page dialog"
xdotool windowfocus --sync "$dlg"
xdotool key ctrl+a
xdotool type 64
xdotool key Tab ctrl+a
xdotool type 64
xdotool key Return
e2e_wait_gone "^New...$" || e2e_fail "the page dialog stayed open"
sleep 1.2
shot 2-new
find_page 2-new
echo "  page origin on the screen: $X0, $Y0"
c=$(px 2-new $((X0 + 64)) $((Y0 + 32)))
[ "$c" != "255,255,255" ] || e2e_fail "the page is wider than 64"
is_px 2-new 2 2 "255,255,255" "blank page"

# ---- 3: Import: damaged icon, PNG with alpha, one frame of an icon -------------------------
begin 3 "File, Import: damaged icon, PNG with alpha, icon frame from the chooser"
cp "$fx/damaged.ico" "$out/damaged.before"
import_file damaged.ico
dismiss_message "the damaged icon"
cmp -s "$fx/damaged.ico" "$out/damaged.before" || e2e_fail "the damaged icon was changed"
shot 3-damaged
[ "$(page_diff 2-new 3-damaged)" = "0" ] || e2e_fail "the damaged icon changed the page"
import_file band.png
sleep 0.8
shot 3-png
is_px 3-png 4 30 "255,0,0" "the PNG's opaque band"
# Transparent pixels of the PNG show the page below: the checker, white or light grey.
c=$(px 3-png $((X0 + 40)) $((Y0 + 4)))
case "$c" in 255,255,255|2[0-4][0-9],2[0-4][0-9],2[0-4][0-9]) ;; *) e2e_fail "the PNG's transparent part covers the page ($c)" ;; esac
import_file sizes.ico
chooser=$(wait_window "^Choose Icon Format$") || e2e_fail "no icon format chooser"
import -window root "$out/3-chooser.png"
eval "$(xdotool getwindowgeometry --shell "$chooser")"
click $((X + 150)) $((Y + 45)) 0.3  # the middle item: 32x32
xdotool key Return
e2e_wait_gone "^Choose Icon Format$" || e2e_fail "the chooser stayed open"
sleep 0.8
shot 3-icon
is_px 3-icon 32 32 "0,255,0" "the icon's 32 x 32 frame in the middle of the page"
is_px 3-icon 17 17 "0,255,0" "the frame's top-left corner"
not_px 3-icon 15 32 "0,255,0" "left of the frame"
is_px 3-icon 4 30 "255,0,0" "the PNG band kept"

# ---- 4: pick colours, draw an ellipse and a rectangle ------------------------------------
begin 4 "colour picker, filled ellipse, filled rectangle"
# Draw on the page's own layer (the bottom row of the Layer panel).
click 590 133 0.6
click 629 270 0.6
tool picker
pclick 4 30        # red from the PNG band
tool ellipse
pdrag 48 2 62 16
shot 4-ellipse
is_px 4-ellipse 55 9 "255,0,0" "the ellipse's middle in the picked red"
not_px 4-ellipse 48 2 "255,0,0" "the ellipse's bounding corner"
tool picker
pclick 32 32       # green from the icon frame
tool rect
pdrag 50 50 60 58
shot 4-rect
is_px 4-rect 50 50 "0,255,0" "the rectangle's corner in the picked green"
is_px 4-rect 60 58 "0,255,0" "the rectangle's far corner"
not_px 4-rect 61 54 "0,255,0" "right of the rectangle"
is_px 4-rect 55 9 "255,0,0" "the ellipse kept"

# ---- 5: two styles, a HUE drag, Undo twice, Redo once ------------------------------------
begin 5 "Style menu twice, HUE drag, Undo, Undo, Redo"
style() {  # $1 Down presses to the item in the Style menu
    click 93 7 0.4
    for _ in $(seq 1 "$1"); do xdotool key Down; done
    xdotool key Return
    sleep 0.8
}
style 11     # Irradiation: light over the shapes of the selected layer
shot 5-style1
[ "$(page_diff 4-rect 5-style1)" -gt 100 ] || e2e_fail "Irradiation changed nothing"
style 6      # Mac Style: less saturation, softer, raised
shot 5-style2
[ "$(page_diff 5-style1 5-style2)" -gt 100 ] || e2e_fail "Mac Style changed nothing"
click $HUE_HEADER 0.6
xdotool mousemove 667 137
sleep 0.15
xdotool mousedown 1
sleep 0.1
for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- 5 0; sleep 0.05; done
xdotool mouseup 1
sleep 0.6
shot 5-hue
[ "$(page_diff 5-style2 5-hue)" -gt 100 ] || e2e_fail "the HUE drag changed nothing"
xdotool key --window "$wid" ctrl+z
sleep 0.6
xdotool key --window "$wid" ctrl+z
sleep 0.6
shot 5-undo2
[ "$(page_diff 5-style1 5-undo2)" = "0" ] || e2e_fail "two undos do not show the page after the first style ($(page_diff 5-style1 5-undo2) pixels differ)"
xdotool key --window "$wid" ctrl+y
sleep 0.6
shot 5-redo
[ "$(page_diff 5-style2 5-redo)" = "0" ] || e2e_fail "redo does not show the page after the second style ($(page_diff 5-style2 5-redo) pixels differ)"
click $HUE_HEADER 0.6  # fold the panel again

# ---- 6: select, cut, paste, move -----------------------------------------------------------
begin 6 "select a rectangle, Ctrl+X, Ctrl+V, move the pasted layer"
before=$(px 5-redo $((X0 + 55)) $((Y0 + 9)))
tool select
pdrag 50 4 60 14
xdotool key --window "$wid" ctrl+x
sleep 0.6
shot 6-cut
not_px 6-cut 55 9 "$before" "the cut part of the ellipse"
xdotool key --window "$wid" ctrl+v
sleep 0.6
shot 6-paste
is_px 6-paste 55 9 "$before" "the pasted part in its old place"
tool move
pdrag 55 9 55 29
shot 6-moved
is_px 6-moved 55 29 "$before" "the pasted part moved 20 pixels down"
not_px 6-moved 55 9 "$before" "the old place of the moved part"
mkdir -p "$out/docs"
convert "$out/6-moved.png" -crop 833x667+0+0 +repage -strip -colors 256 "PNG8:$out/docs/editing.png"

# ---- 7: Save As, exit, reopen; a truncated copy first --------------------------------------
begin 7 "Save As .mpvf, exit, truncated document, reopen"
doc="$files/work.mpvf"
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+s
dlg=$(wait_window "^Open File...$") || e2e_fail "no save dialog"
dialog_type "$dlg" work.mpvf
sleep 0.8
[ -s "$doc" ] || e2e_fail "no document written"
case "$(xdotool getwindowname "$wid")" in *work.mpvf) ;; *) e2e_fail "caption $(xdotool getwindowname "$wid")" ;; esac
shot 7-saved
quit_saved
size=$(stat -c %s "$doc")
head -c $((size * 2 / 3)) "$doc" >"$files/truncated.mpvf"
cp "$files/truncated.mpvf" "$out/truncated.before"
start "$files/truncated.mpvf"
dismiss_message "the truncated document"
cmp -s "$files/truncated.mpvf" "$out/truncated.before" || e2e_fail "the truncated document was changed"
case "$(xdotool getwindowname "$wid")" in *truncated*) e2e_fail "the truncated document was taken as opened" ;; esac
# What was read is an unsaved, untitled document: Ctrl+Q asks, No ends the program.
e2e_quit_key
q=$(wait_window "^Vellumcraft$") || e2e_fail "no save question for the damaged document"
press_no "$q"
e2e_wait_exit
cmp -s "$files/truncated.mpvf" "$out/truncated.before" || e2e_fail "the truncated document was changed"
start "$doc"
wait_window "work.mpvf$" >/dev/null || e2e_fail "the saved document did not open"
sleep 0.8
shot 7-reopened
n=$(page_diff 7-saved 7-reopened)
# Only the selected layer's outline may differ (a 64 x 64 page has 4096 pixels).
[ "$n" -lt 300 ] || e2e_fail "the reopened page differs in $n pixels"
for p in "4 30" "32 32" "55 29" "55 50"; do
    read -r x y <<<"$p"
    is_px 7-reopened "$x" "$y" "$(px 7-saved $((X0 + x)) $((Y0 + y)))" "reopened document"
done

# ---- 8: exports ----------------------------------------------------------------------------
begin 8 "Export ICO, PNG, GIF; an export into a place that cannot be written"
ico="$files/export.ico"
export_as 1 export.ico
icotool -l "$ico" >"$out/icotool.txt" 2>"$out/icotool.err" || e2e_fail "icotool cannot read the icon"
[ -s "$out/icotool.err" ] && e2e_fail "icotool warns: $(cat "$out/icotool.err")"
for s in 64 48 32 24 16; do
    grep -q -- "--width=$s --height=$s --bit-depth=32" "$out/icotool.txt" || e2e_fail "the icon lacks size $s: $(cat "$out/icotool.txt")"
done
[ "$(identify "$ico" | wc -l)" = "$(wc -l <"$out/icotool.txt")" ] || e2e_fail "identify and icotool disagree"
png="$files/picture.png"
export_as 2 picture.png
[ "$(identify -format '%m %w %h' "$png")" = "PNG 64 64" ] || e2e_fail "PNG is $(identify -format '%m %w %h' "$png" 2>&1)"
[ "$(convert "$png" -format '%[fx:int(255*p{40,4}.a)]' info:)" = "0" ] || e2e_fail "the PNG is not transparent outside the shapes"
[ "$(convert "$png" -format '%[fx:int(255*p{4,30}.a)]' info:)" = "255" ] || e2e_fail "the PNG's band is not opaque"
gif="$files/graphic.gif"
export_as 3 graphic.gif
opt=$(wait_window "^GIF Transparency Optimizer$") || e2e_fail "no GIF optimizer"
xdotool windowfocus --sync "$opt"
xdotool key Return
e2e_wait_gone "^GIF Transparency Optimizer$" || e2e_fail "the GIF optimizer stayed open"
sleep 0.5
[ "$(identify -format '%m %w %h' "$gif")" = "GIF 64 64" ] || e2e_fail "GIF is $(identify -format '%m %w %h' "$gif" 2>&1)"
[ "$(convert "$gif" -format '%[fx:int(255*p{40,4}.a)]' info:)" = "0" ] || e2e_fail "the GIF is not transparent outside the shapes"
[ "$(convert "$gif" -format '%[fx:int(255*p{4,30}.a)]' info:)" = "255" ] || e2e_fail "the GIF's band is not opaque"
# A place that cannot be written: a folder without write permission; for root, whom the
# permission bits do not stop, a "folder" that is a regular file (the saved document).
if [ "$(id -u)" = 0 ]; then
    denied="work.mpvf/denied.png"
else
    mkdir -p locked
    chmod 555 locked
    denied="locked/denied.png"
fi
ls -l --time-style=full-iso "$files" >"$out/files.before"
export_as 2 "$denied"
dismiss_message "the export that cannot be written"
[ -e "$denied" ] && e2e_fail "a file was written to $denied"
ls -l --time-style=full-iso "$files" >"$out/files.after"
cmp -s "$out/files.before" "$out/files.after" || e2e_fail "the files changed: $(diff "$out/files.before" "$out/files.after")"
# The editor reads its own PNG back (Qt's reader): File, Import puts it on the page as a layer.
import_file picture.png
sleep 0.8
shot 8-readback
is_px 8-readback 4 30 "$(px 7-reopened $((X0 + 4)) $((Y0 + 30)))" "the exported PNG read back"
is_px 8-readback 32 32 "$(px 7-reopened $((X0 + 32)) $((Y0 + 32)))" "the exported PNG read back"

# ---- 9: a second copy hands its document over ----------------------------------------------
begin 9 "a second copy with a document path"
hand_over() {
    "$exe" "$fx/blue.mpvf" >>"$out/second.log" 2>&1 &
    local second=$!
    for _ in $(seq 1 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$second" 2>/dev/null && { kill "$second"; e2e_fail "the second copy did not end"; }
    wait "$second" || e2e_fail "the second copy ended with an error"
}
# The read-back layer is an unsaved change: the first window asks first. Cancel keeps it all.
hand_over
q=$(wait_window "^Vellumcraft$") || e2e_fail "no save question before the handed-over document"
import -window root "$out/9-question.png"
xdotool windowfocus --sync "$q"
xdotool key Escape
e2e_wait_gone "^Vellumcraft$" || e2e_fail "the save question stayed open"
shot 9-kept
case "$(xdotool getwindowname "$wid")" in *work.mpvf*) ;; *) e2e_fail "Cancel did not keep the document: $(xdotool getwindowname "$wid")" ;; esac
is_px 9-kept 4 30 "$(px 8-readback $((X0 + 4)) $((Y0 + 30)))" "the page after Cancel"
is_px 9-kept 55 29 "$(px 8-readback $((X0 + 55)) $((Y0 + 29)))" "the page after Cancel"
# Again, and No discards the change.
hand_over
q=$(wait_window "^Vellumcraft$") || e2e_fail "no save question the second time"
press_no "$q"
wait_window "blue.mpvf$" >/dev/null || e2e_fail "the first window did not open the handed-over document"
sleep 0.6
[ "$(xdotool search --onlyvisible --name "^Marwenly Vellumcraft" | wc -l)" = 1 ] || e2e_fail "more than one main window"
shot 9-handed
find_page 9-handed
is_px 9-handed 48 48 "0,0,255" "the handed-over blue page"
quit_saved
echo "OK"
