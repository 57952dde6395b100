#!/usr/bin/env bash
# End to end under Xvfb with real input: a FIFO named on the command line says "Invalid File"
# at once and leaves the window working; a document whose header declares 1 layer while 5
# whole records follow opens with a message and without its path, so Ctrl+S asks for a name
# and the file stays as it was.
# usage: e2e_unusual_files.sh <vellumcraft executable> <output folder>
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import python3
e2e_fresh_out docs
pid=""

PYTHONPATH="$(dirname "$0")/../support" python3 - "$out/docs" <<'PY' || e2e_fail "fixtures"
import sys
from e2e_fixtures import document, png, record
folder = sys.argv[1]
recs = [record(png(40, 40, (50 * i, 255 - 40 * i, 90, 255)), 40, 40, 10 * i, 10 * i) for i in range(5)]
document(folder + "/count1.mpvf", 96, 96, recs, count=1)
PY
fifo="$out/docs/x.mpvf"
mkfifo "$fifo" || e2e_fail "mkfifo"
damaged="$out/docs/count1.mpvf"
size_before=$(stat -c %s "$damaged")

# The message box ("Vellumcraft") is answered with Return.
answer_box() {
    local box
    box=$(e2e_wait_window "^Vellumcraft$" "${2:-100}") || e2e_fail "no message box $1"
    xdotool windowfocus --sync "$box"
    xdotool key --window "$box" Return
    e2e_wait_gone "^Vellumcraft$" || e2e_fail "the message box $1 stays"
}

# 1. The FIFO: the message comes although nobody writes to the FIFO.
e2e_start_app "$out/fifo.log" "$fifo"
answer_box "for the FIFO"
xdotool search --onlyvisible --name "^Marwenly Vellumcraft" >/dev/null || e2e_fail "no main window after the FIFO"
[ -p "$fifo" ] || e2e_fail "the FIFO was replaced"
e2e_quit_key
e2e_wait_exit

# 2. The damaged document: a message, no path (an untitled caption), Ctrl+S asks for a name.
e2e_start_app "$out/damaged.log" "$damaged"
answer_box "for the damaged document"
e2e_wait_window "^Marwenly Vellumcraft - Project \*$" >/dev/null || e2e_fail "the damaged document kept its path"
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+s
dlg=$(e2e_wait_window "^Open File...$") || e2e_fail "Ctrl+S did not ask for a name"
xdotool windowfocus --sync "$dlg"
xdotool key --window "$dlg" Escape
e2e_wait_gone "^Open File...$" || e2e_fail "the save dialog stays"
[ "$(stat -c %s "$damaged")" = "$size_before" ] || e2e_fail "the damaged file was written over"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "PASS"
