#!/usr/bin/env bash
# End to end under Xvfb with real input: a document path on the command line opens after the
# start-up card; File/Import of an icon through the format chooser; Ctrl+S; a second copy hands
# its document to the first and ends; Ctrl+Q asks the save-changes question and Yes saves.
# usage: e2e_documents.sh <vellumcraft executable> <output folder>
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert python3
e2e_fresh_out run docs
chmod 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run"
pid=""

# Fixtures: two documents (red and blue layers) and an icon with a green 32-pixel PNG frame.
PYTHONPATH="$(dirname "$0")/../support" python3 - "$out/docs" <<'PY' || e2e_fail "fixtures"
import struct, sys
from e2e_fixtures import document, png, record
folder = sys.argv[1]
document(folder + "/first.mpvf", 128, 128, [record(png(128, 128, (255, 0, 0, 255)), 128, 128, 0, 0),
                                            record(png(40, 40, (255, 255, 0, 255)), 40, 40, 10, 10)])
document(folder + "/second doc é.mpvf", 96, 96, [record(png(96, 96, (0, 0, 255, 255)), 96, 96, 0, 0)])
frame = png(32, 32, (0, 255, 0, 255))
open(folder + "/green.ico", "wb").write(struct.pack("<HHH", 0, 1, 1)
    + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(frame), 22) + frame)
PY
first="$out/docs/first.mpvf"
second="$out/docs/second doc é.mpvf"

wait_window() { e2e_wait_window "^$1\$"; }  # $1 title; prints the window id
# Fraction of the screen in one exact colour.
share() { import -window root "$out/$1.png" && convert "$out/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray -format "%[fx:mean]" info:; }
layer_count() { python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print(struct.unpack_from('<i', d, 30)[0])" "$1"; }

# File/Import (Ctrl+I) of green.ico: the file dialog (it starts in the documents folder), then
# the format chooser, OK. The dialog's completer now and then swallows a typed key: retype then.
import_icon() {
    xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" ctrl+i
    local dlg chooser=""
    dlg=$(wait_window "Open File...") || e2e_fail "no import dialog"
    for _ in 1 2 3; do
        sleep 0.5
        xdotool windowfocus --sync "$dlg"
        xdotool key ctrl+a
        xdotool type --delay 80 "green.ico"
        sleep 0.3
        xdotool key Return
        chooser=$(wait_window "Choose Icon Format") && break
        xdotool key Return  # closes the dialog's own "File not found" box
    done
    [ -n "$chooser" ] || e2e_fail "no icon format chooser"
    sleep 0.5
    xdotool windowfocus --sync "$chooser"
    xdotool key Return
}

# 1. The document named on the command line (relative to the current folder) opens.
x_hold
(cd "$out/docs" && exec "$exe" first.mpvf) >"$out/first.log" 2>&1 &
pid=$!
wid=$(wait_window "Marwenly Vellumcraft - first.mpvf") || e2e_fail "the command-line document did not open"
x_release
sleep 1
red=$(share opened "#FF0000")
awk -v m="$red" 'BEGIN { exit !(m > 0.005) }' || e2e_fail "no red layer on the canvas ($red)"
yellow=$(share opened "#FFFF00")
awk -v m="$yellow" 'BEGIN { exit !(m > 0.0005) }' || e2e_fail "no yellow layer on the canvas ($yellow)"

# 2. File/Import (Ctrl+I) of an icon: the file dialog, then the format chooser.
import_icon
sleep 1
green=$(share imported "#00FF00")
awk -v m="$green" 'BEGIN { exit !(m > 0.0005) }' || e2e_fail "the imported icon is not on the canvas ($green)"

# 3. Ctrl+S writes the document in place: three layers now.
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+s
sleep 1
[ "$(layer_count "$first")" = "3" ] || e2e_fail "Ctrl+S did not save three layers ($(layer_count "$first"))"

# 4. A second copy hands its document over and ends without a window of its own.
"$exe" "$second" >"$out/second.log" 2>&1 &
second_pid=$!
for _ in $(seq 1 50); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second_pid" 2>/dev/null && { kill "$second_pid"; e2e_fail "the second copy did not end"; }
wait "$second_pid" || e2e_fail "the second copy ended with an error"
wait_window "Marwenly Vellumcraft - second doc é.mpvf" >/dev/null || e2e_fail "the first copy did not open the handed-over document"
sleep 0.5
blue=$(share handed "#0000FF")
awk -v m="$blue" 'BEGIN { exit !(m > 0.005) }' || e2e_fail "no blue layer after the hand-off ($blue)"
[ "$(xdotool search --onlyvisible --name "Marwenly Vellumcraft" | wc -l)" = "1" ] || e2e_fail "more than one main window"

# 5. Modify (import again), then Ctrl+Q: the question appears; Yes saves and the program ends.
import_icon
sleep 0.5
e2e_quit_key
sleep 1
import -window root "$out/question.png"
kill -0 "$pid" 2>/dev/null || e2e_fail "closed without asking"
xdotool key Return
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && e2e_fail "the window did not close after Yes"
wait "$pid" || { pid=""; e2e_fail "the program ended with an error"; }
pid=""
[ "$(layer_count "$second")" = "2" ] || e2e_fail "Yes did not save the handed-over document ($(layer_count "$second"))"
echo "OK"
