#!/usr/bin/env bash
# End to end under Xvfb: commands on layers placed at fractional positions or drawn at another
# size than their bitmaps act on what the page shows. (1) Merge Down of a layer drawn at three
# times its size onto one at (-10.5, 60.5) that runs past the page's left edge: the canvas shows
# the same pixels before and after, and the merged layer sits at whole pixels. A press on the
# grey canvas beside the page, where that layer runs on unseen, takes no layer. (2) A rectangle
# selected on a layer drawn at twice its size and Delete: no pixel outside the selection
# changes, the layer keeps its drawn size.
# usage: e2e_placements.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert python3
e2e_fresh_out docs
log="$out/program.log"
py="$out/placements.py"
pid=""

cat >"$py" <<'PY'
import struct, subprocess, sys, zlib

def png(w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

PAGE = (120, 100)
DOCS = {
    # bottom: the whole page, blue 0 (finds the page on the screen); L past the left edge; U at 3x
    "merge": [(120, 100, lambda x, y: (2 * x, 2 * y, 0, 255), (0, 0, 120, 100)),
              (40, 30, lambda x, y: (250, 6 * x, 8 * y, 255), (-10.5, 60.5, 40, 30)),
              (9, 9, lambda x, y: (25 * x, 250, 25 * y, 255), (10.25, 62, 27, 27))],
    "select": [(60, 50, lambda x, y: (4 * x, 5 * y, 0, 255), (0, 0, 120, 100))],
}

def write(kind, path):
    layers = DOCS[kind]
    out = b"mpvf " + struct.pack("<h", 8) + b"Vellumcraft" + struct.pack("<iiIi", *PAGE, 0, len(layers))
    for w, h, pixel, drawn in layers:
        data = png(w, h, pixel)
        out += struct.pack("<iiiii", 0, 50, 50, 40, h) + struct.pack("<fffff", 1.0, *drawn) + struct.pack("<i", w)
        out += struct.pack("<ffff", *drawn) + struct.pack("<ihhii", 0, -1, 0, 0, len(data)) + data + b"\x00"
    open(path, "wb").write(out)

def rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    w, h = map(int, size.split()[:2])
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return w, lambda x, y: tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3])

CANVAS = (48, 70, 540, 600)  # a part of the canvas that holds the fitted page, window pixels

def page(shot):
    # The page's screen rectangle: the pixels of the bottom layer (blue 0) in the canvas.
    _, at = rgb(shot)
    xs, ys = [], []
    for y in range(CANVAS[1], CANVAS[3]):
        for x in range(CANVAS[0], CANVAS[2]):
            if at(x, y)[2] == 0:
                xs.append(x); ys.append(y)
    if not xs:
        sys.exit("FAIL: no page on the screen")
    x0, y0 = min(xs), min(ys)
    print(x0, y0, (max(xs) - x0 + 1) / PAGE[0])

def outside(a, b, x0, y0, x1, y1):
    # Screen pixels that differ between shots a and b outside the rectangle x0..x1, y0..y1.
    _, pa = rgb(a)
    _, pb = rgb(b)
    changed = [(x, y) for y in range(CANVAS[1], CANVAS[3]) for x in range(CANVAS[0], CANVAS[2]) if pa(x, y) != pb(x, y)]
    out = [p for p in changed if not (x0 <= p[0] <= x1 and y0 <= p[1] <= y1)]
    print(len(out), len(changed) - len(out))
    if out:
        print("first:", out[:6], file=sys.stderr)

def layers(doc):
    blob, at = open(doc, "rb").read(), 34
    count = struct.unpack_from("<i", blob, 30)[0]
    for _ in range(count):
        print("%g,%g,%g,%g" % struct.unpack_from("<ffff", blob, at + 44), end=" ")
        at += 76 + struct.unpack_from("<i", blob, at + 72)[0] + 1
    print()

cmd = sys.argv[1]
if cmd == "doc": write(sys.argv[2], sys.argv[3])
elif cmd == "page": page(sys.argv[2])
elif cmd == "outside": outside(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:8]))
elif cmd == "layers": layers(sys.argv[2])
PY

start_on() {  # the program on document $1, its window at the screen's top-left corner
    e2e_start_app "$log" "$1"
    sleep 1
    xdotool windowmove --sync "$wid" 0 0
    sleep 1.5  # the zoom animation
    xdotool windowfocus --sync "$wid"
}
park() { xdotool mousemove 700 400; sleep 0.5; }
shot() { park; import -window root "$out/$1.png" || e2e_fail "screenshot $1"; }
click() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click 1; sleep "${3:-0.5}"; }
key() { xdotool windowfocus --sync "$wid"; xdotool key --window "$wid" "$1"; sleep 0.8; }
# Page pixel ($1, $2) on the screen: the middle of the screen pixels that show it.
sx() { python3 -c "print(int($PX + ($1 + 0.5) * $ZOOM))"; }
sy() { python3 -c "print(int($PY + ($2 + 0.5) * $ZOOM))"; }
find_page() { read -r PX PY ZOOM < <(python3 "$py" page "$out/$1.png") || e2e_fail "no page in $1"; }

# ---- 1. Merge Down, and a press beside the page ----
E2E_WHERE=" (Merge Down)"
doc="$out/docs/merge.mpvf"
python3 "$py" doc merge "$doc" || e2e_fail "fixture document"
start_on "$doc"
click 20 104  # the move tool
shot open
find_page open
# Beside the page's left edge, on the row where L runs on past it: no layer is taken, so none
# is selected and no frame shows.
click $((PX - 4)) "$(sy 0 75)"
shot before
click "$(sx 20 0)" "$(sy 0 70)"  # U, shown there at three times its size: selected
key ctrl+e
click $((PX - 4)) "$(sy 0 75)"
shot after
read -r n _ < <(python3 "$py" outside "$out/before.png" "$out/after.png" 0 0 0 0) || e2e_fail "compare"
[ "$n" = 0 ] || e2e_fail "$n screen pixels differ after Merge Down (before.png, after.png)"
key ctrl+s
read -r places < <(python3 "$py" layers "$doc")
[ "$places" = "0,0,120,100 -10,60,47,30" ] || e2e_fail "layers after Merge Down at '$places'"
e2e_stop_app

# ---- 2. Delete of a selection on a layer drawn at twice its size ----
E2E_WHERE=" (Delete on a layer drawn at 2x)"
doc="$out/docs/select.mpvf"
python3 "$py" doc select "$doc" || e2e_fail "fixture document"
start_on "$doc"
click 20 131  # the selection tool
shot sel-before
find_page sel-before
x0=$(sx 15 0); y0=$(sy 0 10); x1=$(sx 24 0); y1=$(sy 0 19)
xdotool mousemove "$x0" "$y0" sleep 0.15 mousedown 1 sleep 0.1 mousemove --sync $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) \
    sleep 0.05 mousemove --sync "$x1" "$y1" sleep 0.1 mouseup 1
sleep 0.5
key Delete
click 20 131  # the tool again: nothing selected, nothing dimmed
shot sel-after
# The page pixels 15..24 x 10..19 on the screen, and one screen pixel around them.
read -r n inside < <(python3 "$py" outside "$out/sel-before.png" "$out/sel-after.png" \
    "$(python3 -c "print(int($PX + 15 * $ZOOM) - 1)")" "$(python3 -c "print(int($PY + 10 * $ZOOM) - 1)")" \
    "$(python3 -c "print(int($PX + 25 * $ZOOM))")" "$(python3 -c "print(int($PY + 20 * $ZOOM))")") || e2e_fail "compare"
[ "$n" = 0 ] || e2e_fail "$n screen pixels outside the selection changed (sel-before.png, sel-after.png)"
[ "$inside" -gt 0 ] || e2e_fail "Delete cleared nothing inside the selection"
key ctrl+s
read -r places < <(python3 "$py" layers "$doc")
[ "$places" = "0,0,120,100" ] || e2e_fail "the layer is drawn at '$places' after Delete"
E2E_WHERE=""
e2e_stop_app
echo "PASS"
