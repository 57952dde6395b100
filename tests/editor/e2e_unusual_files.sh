#!/usr/bin/env bash
# End to end under Xvfb with real input: a FIFO named on the command line says "Invalid File"
# at once and leaves the window working; a document whose header declares 1 layer while 5
# whole records follow opens with a message and without its path, so Ctrl+S asks for a name
# and the file stays as it was; a damaged record ahead of three sound layers (sized 8192
# square over a 32-pixel PNG, an 8192-square PNG cut short, fifty 8192-square PNGs in 1 x 1
# records, two 8192-square PNGs of one row) costs them nothing, and the message comes in bounded
# time; so does a bad record among those past a layer count that is too low.
# usage: e2e_unusual_files.sh <vellumcraft executable> <output folder>
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert python3
e2e_fresh_out docs
pid=""

PYTHONPATH="$(dirname "$0")/../support" python3 - "$out/docs" <<'PY' || e2e_fail "fixtures"
import sys
from e2e_fixtures import document, png, record
folder = sys.argv[1]
recs = [record(png(40, 40, (50 * i, 255 - 40 * i, 90, 255)), 40, 40, 10 * i, 10 * i) for i in range(5)]
document(folder + "/count1.mpvf", 96, 96, recs, count=1)
# Three sound 32-pixel layers side by side (red, green, blue) after each kind of damage.
sound = [record(png(32, 32, c), 32, 32, 40 * i, 0) for i, c in enumerate([(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)])]
clear = png(8192, 8192, (0, 0, 0, 0))
sized = bytearray(record(png(32, 32, (255, 255, 0, 255)), 32, 32, 0, 64))
sized[16:20] = sized[40:44] = (8192).to_bytes(4, "little")
document(folder + "/sized.mpvf", 128, 128, [bytes(sized)] + sound)
document(folder + "/cut.mpvf", 128, 128, [record(clear[: len(clear) * 9 // 10], 8192, 8192)] + sound)
document(folder + "/fifty.mpvf", 128, 128, [record(clear, 1, 1)] * 50 + sound)
# Two 8192-square records whose PNG holds one row, ahead of the sound layers.
import struct, zlib
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
row = zlib.compress(b"\x00" + bytes((255, 255, 0, 255)) * 8192)
onerow = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0))
          + chunk(b"IDAT", row) + chunk(b"IEND", b""))
document(folder + "/onerow.mpvf", 128, 128, [record(onerow, 8192, 8192)] * 2 + sound)
# A header that declares 1 layer, then a sound layer, a record out of range (scale offset 1000)
# and two more sound layers.
bad = bytearray(record(png(32, 32, (255, 255, 0, 255)), 32, 32, 0, 64))
bad[60:64] = (1000).to_bytes(4, "little")
document(folder + "/shortbad.mpvf", 128, 128, [sound[0], bytes(bad)] + sound[1:], count=1)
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

# 3. Each damaged document: a message, then the three sound layers on the canvas.
share() { import -window root "$out/$1.png" && convert "$out/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray -format "%[fx:mean]" info:; }
for doc in sized cut fifty onerow shortbad; do
    start=$(date +%s.%N)
    e2e_start_app "$out/$doc.log" "$out/docs/$doc.mpvf"
    answer_box "for $doc.mpvf" 300
    awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%s: message answered %.1f s after start\n", ARGV[1], e - s }' "$doc"
    sleep 2  # the zoom animation
    for colour in "#FF0000" "#00FF00" "#0000FF"; do
        m=$(share "$doc" "$colour")
        awk -v m="$m" 'BEGIN { exit !(m > 0.0005) }' || e2e_fail "$doc.mpvf: no $colour layer on the canvas ($m)"
    done
    m=$(share "$doc" "#FFFF00")
    awk -v m="$m" 'BEGIN { exit !(m < 0.0001) }' || e2e_fail "$doc.mpvf: the damaged layer is shown ($m)"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
done
echo "PASS"
