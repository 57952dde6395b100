#!/usr/bin/env bash
# End to end under Xvfb with real input: value boxes, a key during the first drag, a wide pen on
# a tiny ellipse and the brush eraser's disc. What the program did is read from the saved
# document (its header, and its layer PNGs decoded here) and from screenshots.
#   1. A 2048-wide page: one click on the Page Width up arrow makes it 2049, and Ctrl+S writes
#      2049.
#   2. The focus in the Page Width box: Ctrl+X cuts the selected layer, Ctrl+Z brings it back
#      (each saved with Ctrl+S there); digits typed after them still go to the box.
#   3. A fresh document, nothing to undo yet: Ctrl+Z during a pencil drag takes the stroke back
#      once the button is released.
#   4. Ellipse with pen 12, pressed and released one pixel apart: a solid blob, no hole.
#   5. Brush eraser at size 10 and 100 %: one click on an opaque layer clears a disc no wider
#      than 10 pixels, the size of the outline shown before it, and its middle fully.
# usage: e2e_values_and_brushes.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert python3
e2e_fresh_out docs
# The Properties panel open, tips off, the brush at size 10 and full strength.
e2e_settings <<'EOF'
[SOFTWARE]
Vellumcraft\dword\CtlTitle1=-1
Vellumcraft\dword\CtlTitle2=-1
Vellumcraft\dword\CtlTitle3=-1
Vellumcraft\dword\CtlTitle5=-1
Vellumcraft\dword\isQuick=-1
Vellumcraft\dword\TipsControl=0
Vellumcraft\dword\CtlScroll22=100
Vellumcraft\dword\CtlScroll23=10
EOF
log="$out/program.log"
pid=""
WIDE="$out/docs/wide.mpvf"
SMALL="$out/docs/small.mpvf"

# Wide: a 2048 x 64 page under a red and a blue layer. Small: a 64 x 64 page, an opaque white
# layer under a transparent one.
PYTHONPATH="$(dirname "$0")/../support" python3 - "$WIDE" "$SMALL" <<'PY' || e2e_fail "fixtures"
import sys
from e2e_fixtures import document, png, record
document(sys.argv[1], 2048, 64, [record(png(64, 64, (200, 0, 0, 255)), 64, 64),
                                 record(png(32, 32, (0, 0, 200, 255)), 32, 32)])
document(sys.argv[2], 64, 64, [record(png(64, 64, (255, 255, 255, 255)), 64, 64),
                               record(png(64, 64, (0, 0, 0, 0)), 64, 64)])
PY

# Reads saved documents (page size, layer pixels) and screenshots.
check="$out/check.py"
cat >"$check" <<'PY'
import struct, subprocess, sys, zlib

def fail(msg):
    sys.exit(msg)

def decode_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("a layer holds no PNG")
    pos, idat, head = 8, b"", None
    while pos + 12 <= len(data):
        n, tag = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, ctype, _, _, lace = head
    if depth != 8 or lace or ctype not in (2, 6):
        fail("layer PNG of depth %d, colour type %d, interlace %d: not read here" % (depth, ctype, lace))
    bpp, raw, rows = (4 if ctype == 6 else 3), zlib.decompress(idat), []
    stride, prev = w * (4 if ctype == 6 else 3), bytearray(w * (4 if ctype == 6 else 3))
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b = (line[i - bpp] if i >= bpp else 0), prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: rows[y][x * bpp + 3] if bpp == 4 else 255

def document(path):
    """(page width, page height, [alpha(x, y) of each layer])"""
    blob = open(path, "rb").read()
    w, h, _, n = struct.unpack_from("<iiIi", blob, 18)
    pos, layers = 34, []
    for _ in range(n):
        size = struct.unpack_from("<i", blob, pos + 72)[0]
        layers.append(decode_png(blob[pos + 76:pos + 76 + size])[2])
        pos += 76 + size + 1
    return w, h, layers

def alpha_map(alpha, x0, y0, x1, y1):
    return "\n".join("".join("#" if alpha(x, y) == 255 else "+" if alpha(x, y) else "." for x in range(x0, x1))
                     for y in range(y0, y1))

def screen(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    w, h = map(int, size.split()[:2])
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return lambda x, y: tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3])

cmd, args = sys.argv[1], sys.argv[2:]
if cmd == "page":  # page width, page height, layer count
    w, h, layers = document(args[0])
    print(w, h, len(layers))
elif cmd == "clear":  # every pixel of layer k transparent
    _, _, layers = document(args[0])
    a = layers[int(args[1])]
    n = sum(1 for y in range(64) for x in range(64) if a(x, y))
    if n:
        fail("%d pixels of the top layer are painted:\n%s" % (n, alpha_map(a, 0, 0, 64, 24)))
elif cmd == "blob":  # layer k after an ellipse pressed at (x, y) and released at (x + 1, y + 1)
    _, _, layers = document(args[0])
    a, px, py = layers[int(args[1])], int(args[2]), int(args[3])
    cx, cy = px + 1, py + 1  # between the two pixels
    near = [(x, y) for y in range(64) for x in range(64) if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 16]
    holes = [q for q in near if a(*q) != 255]
    far = [(x, y) for y in range(64) for x in range(64) if a(x, y) and (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > 81]
    if holes or far:
        fail("%d pixels within 4 of the pressed and pointer pixels are not opaque %s (pressed %s: alpha %d), "
             "%d painted farther than 9 %s:\n%s"
             % (len(holes), holes[:6], (px, py), a(px, py), len(far), far[:6],
                alpha_map(a, px - 12, py - 10, px + 14, py + 12)))
elif cmd == "disc":  # layer k after one brush-eraser click on page pixel (x, y) with size d
    _, _, layers = document(args[0])
    a, px, py, d = layers[int(args[1])], int(args[2]), int(args[3]), int(args[4])
    hit = [(x, y) for y in range(64) for x in range(64) if a(x, y) != 255]
    if not hit:
        fail("nothing was erased on the bottom layer")
    x0, y0 = min(x for x, _ in hit), min(y for _, y in hit)
    x1, y1 = max(x for x, _ in hit), max(y for _, y in hit)
    picture = alpha_map(a, px - 16, py - 16, px + 17, py + 17)
    if x1 - x0 + 1 > d or y1 - y0 + 1 > d:
        fail("the erased disc is %d x %d pixels (%d..%d, %d..%d), wider than the brush's %d:\n%s"
             % (x1 - x0 + 1, y1 - y0 + 1, x0, x1, y0, y1, d, picture))
    if a(px, py):
        fail("the clicked pixel (%d, %d) keeps alpha %d:\n%s" % (px, py, a(px, py), picture))
    print(x0, y0, x1, y1)
elif cmd == "origin":  # screen pixel of the page's top-left: the first white pixels on the canvas
    p = screen(args[0])
    white = [(x, y) for y in range(62, 480) for x in range(44, 548) if p(x, y) == (255, 255, 255)]
    if not white:
        fail("no page on the canvas")
    print(min(x for x, _ in white), min(y for _, y in white))
elif cmd == "dark":  # page pixels (x:y ...) dark on the screen, with the page's origin ox oy
    p, ox, oy = screen(args[0]), int(args[1]), int(args[2])
    for q in args[3:]:
        x, y = map(int, q.split(":"))
        print("dark" if sum(p(ox + x, oy + y)) < 200 else "light")
elif cmd == "outline":  # the dark outline around page pixel (x, y): its page pixels' box
    p, ox, oy, px, py = screen(args[0]), *map(int, args[1:5])
    dark = [(x - ox, y - oy) for y in range(oy + py - 12, oy + py + 13) for x in range(ox + px - 12, ox + px + 13)
            if sum(p(x, y)) < 200]
    if not dark:
        fail("no brush outline around the pointer")
    print(min(x for x, _ in dark), min(y for _, y in dark), max(x for x, _ in dark), max(y for _, y in dark))
PY

shot() { import -window root "$out/$1.png" || e2e_fail "screenshot $1"; }
# Takes screenshot <name> until <command...> succeeds on it, for up to 5 s (a loaded machine
# paints late); returns 1 if it never does: wait_shot <name> <command...>
wait_shot() {
    local name="$1"
    shift
    for _ in $(seq 1 25); do
        shot "$name"
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
# Moves the pointer and waits for it, unless it is already there.
move_to() {
    local at
    at=$(xdotool getmouselocation | sed 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
    [ "$at" = "$1 $2" ] || xdotool mousemove --sync "$1" "$2"
}
click() { move_to "$1" "$2"; sleep 0.1; xdotool click 1; sleep "${3:-0.4}"; }
away() { move_to 700 400; sleep 0.3; }
# Ctrl+S typed into whatever has the focus; fails unless the document file was written.
save() {
    local stamp
    stamp=$(stat -c %y "$1")
    xdotool key ctrl+s
    for _ in $(seq 1 50); do [ "$(stat -c %y "$1")" != "$stamp" ] && return 0; sleep 0.1; done
    e2e_fail "Ctrl+S did not write $(basename "$1") ($2)"
}
page() { python3 "$check" page "$1"; }  # "width height layers" of a saved document
start() {
    e2e_start_app "$log" "$1"
    sleep 1
    xdotool windowmove --sync "$wid" 0 0
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}

# Places in the window (the design layout of its 833 x 667 size, as in the other scripts).
WIDTH_UP="184 532"    # Page Width's up arrow
WIDTH_BOX="156 537"   # Page Width's value box
PEN_BOX="374 587"     # the pen width's value box
PENCIL="20 172"
ELLIPSE="20 225"      # outlined ellipse
ERASER="20 371"
BRUSH_ERASER="62 372" # first button of the eraser flyout
BOTTOM_LAYER="640 591"  # second row of a two-layer list

# ---- 1: the page-size arrow steps on from a page larger than its range ----
E2E_WHERE=" (step 1)"
start "$WIDE"
read -r w h n <<<"$(page "$WIDE")"
[ "$w $h $n" = "2048 64 2" ] || e2e_fail "the fixture reads as $w x $h with $n layers"
# shellcheck disable=SC2086
click $WIDTH_UP 0.6
shot width-up
save "$WIDE" "after the up arrow"
read -r w h n <<<"$(page "$WIDE")"
[ "$w" = 2049 ] || e2e_fail "one click on the Page Width up arrow of a 2048 page saved a page $w wide, not 2049 (see width-up.png)"

# ---- 2: Ctrl+X and Ctrl+Z with the focus in the Page Width box ----
E2E_WHERE=" (step 2)"
# shellcheck disable=SC2086
click $WIDTH_BOX
xdotool key ctrl+x
sleep 0.6
shot box-cut
save "$WIDE" "after Ctrl+X"
read -r w h n <<<"$(page "$WIDE")"
[ "$n" = 1 ] || e2e_fail "Ctrl+X in the Page Width box left $n layers, not 1 (see box-cut.png)"
xdotool key ctrl+z
sleep 0.6
shot box-undo
save "$WIDE" "after Ctrl+Z"
read -r w h n <<<"$(page "$WIDE")"
[ "$n" = 2 ] || e2e_fail "Ctrl+Z in the Page Width box left $n layers, not 2 (see box-undo.png)"
# The keys above were typed into the box: digits typed now still land there.
xdotool type 300
sleep 0.4
save "$WIDE" "after typing 300"
read -r w h n <<<"$(page "$WIDE")"
[ "$w" = 300 ] || e2e_fail "300 typed after the keys gave a page $w wide: the box had lost the focus"
e2e_stop_app

# ---- 3: Ctrl+Z during the first drag of a fresh document ----
E2E_WHERE=" (step 3)"
start "$SMALL"
away
wait_shot small python3 "$check" origin "$out/small.png" >/dev/null 2>&1 || e2e_fail "no page on the canvas (see small.png)"
read -r ox oy <<<"$(python3 "$check" origin "$out/small.png")"
# shellcheck disable=SC2086
click $PENCIL
move_to $((ox + 10)) $((oy + 10))
sleep 0.1
xdotool mousedown 1
for i in 1 2 3 4 5 6; do move_to $((ox + 10 + 6 * i)) $((oy + 10)); sleep 0.03; done
# The stroke's pixels on the screen, all dark or all light: stroke <shot> dark|light
stroke() { [ "$(python3 "$check" dark "$out/$1.png" "$ox" "$oy" 16:10 28:10 40:10 | sort -u)" = "$2" ]; }
wait_shot pencil-held stroke pencil-held dark ||
    { xdotool mouseup 1; e2e_fail "the pencil drag shows no stroke (see pencil-held.png)"; }
xdotool key ctrl+z
sleep 0.3
xdotool mouseup 1
sleep 0.5
away
wait_shot pencil-released stroke pencil-released light ||
    e2e_fail "Ctrl+Z during the first drag left the stroke on the canvas after the release (see pencil-released.png)"
save "$SMALL" "after the stroke"
python3 "$check" clear "$SMALL" 1 || e2e_fail "Ctrl+Z during the first drag left the stroke in the saved layer"

# ---- 4: a tiny outlined ellipse with pen 12 ----
E2E_WHERE=" (step 4)"
# shellcheck disable=SC2086
click $ELLIPSE
# shellcheck disable=SC2086
click $PEN_BOX
xdotool type 12
sleep 0.3
move_to $((ox + 40)) $((oy + 20))
sleep 0.1
xdotool mousedown 1
sleep 0.1
move_to $((ox + 41)) $((oy + 21))
sleep 0.1
xdotool mouseup 1
sleep 0.4
away
shot ellipse
xdotool windowfocus --sync "$wid"
save "$SMALL" "after the ellipse"
python3 "$check" blob "$SMALL" 1 40 20 || e2e_fail "pen 12 on an ellipse pressed at (40, 20) and released at (41, 21) (see ellipse.png)"

# ---- 5: one brush-eraser click on the opaque bottom layer ----
E2E_WHERE=" (step 5)"
# shellcheck disable=SC2086
click $ERASER
# shellcheck disable=SC2086
click $BRUSH_ERASER 1  # the brush panel slides in
# shellcheck disable=SC2086
click $BOTTOM_LAYER
move_to $((ox + 20)) $((oy + 45))
outline() { python3 "$check" outline "$out/brush-outline.png" "$ox" "$oy" 20 45 >"$out/outline.txt" 2>/dev/null; }
wait_shot brush-outline outline || e2e_fail "no brush outline around the pointer (see brush-outline.png)"
read -r bx0 by0 bx1 by1 <"$out/outline.txt"
xdotool click 1
sleep 0.4
away
shot brushed
xdotool windowfocus --sync "$wid"
save "$SMALL" "after the brush eraser"
r=$(python3 "$check" disc "$SMALL" 0 20 45 10) ||
    e2e_fail "brush eraser of size 10 at 100 % clicked at (20, 45) (see brushed.png)"
read -r ex0 ey0 ex1 ey1 <<<"$r"
[ "$bx0 $by0 $bx1 $by1" = "$ex0 $ey0 $ex1 $ey1" ] ||
    e2e_fail "the brush outline spans page pixels $bx0..$bx1 x $by0..$by1, the erased disc $ex0..$ex1 x $ey0..$ey1 (see brush-outline.png)"
E2E_WHERE=""
e2e_stop_app
echo "PASS"
