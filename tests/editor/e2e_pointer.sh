#!/usr/bin/env bash
# End to end under Xvfb: the drawing tools act on the page pixel shown under the pointer, with
# real presses, moves and releases through the X server. A 200 x 150 document whose every pixel
# has its own colour (red = x, green = y) is opened on an empty settings folder; at zooms 1,
# the fitted one, 0.8, 0.6 and 5 a table of cases is drawn into a grid of cells around the
# canvas middle. What each case must paint is worked out from a screenshot taken before (the
# colour under each pointer position names its page pixel); what it painted is read from the
# saved document. Each zoom's strokes are undone before the next. At the end IOS Style and the
# strokes show that a first start draws in visible colours. Last, layers drawn larger and
# smaller than their bitmaps take the same table at zoom 1, among them at 1:2 and 3:2, where
# some pixel centres fall on the border of two bitmap pixels; and the move tool drags the layer
# shown under the pointer on a rounded background.
# usage: e2e_pointer.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import convert python3
e2e_fresh_out docs
log="$out/program.log"
doc="$out/docs/pattern.mpvf"
cases="$out/cases.py"
pid=""

# ---- the cases: planned from a screenshot, checked against the saved document ----
cat >"$cases" <<'PY'
import json, math, os, re, struct, subprocess, sys, zlib

# The layer's bitmap (W x H) on a 200 x 150 page, drawn at its own size, larger or smaller
# (POINTER_DOC): the colour under the pointer names the bitmap pixel shown there.
PAGE_W, PAGE_H = 200, 150
W, H, DRAWN = {"plain": (200, 150, (0, 0, 200, 150)),
               "larger": (97, 61, (0, 0, 155.2, 97.6)),
               "smaller": (200, 150, (40, 30, 120, 90)),
               "half": (240, 180, (40, 30, 120, 90)),
               "threehalves": (100, 70, (25, 25, 150, 105))}[os.environ.get("POINTER_DOC", "plain")]
CELL = 26

def png(w, h, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def pattern(x, y):
    return (x, y, 0, 255)

def write_doc(path):
    data = png(W, H, pattern)
    rec = struct.pack("<iiiii", 0, 50, 50, 40, H) + struct.pack("<fffff", 1.0, 0, 0, W, H)
    rec += struct.pack("<i", W) + struct.pack("<ffff", *DRAWN) + struct.pack("<ihhii", 0, -1, 0, 0, len(data))
    head = b"mpvf " + struct.pack("<h", 8) + b"Vellumcraft" + struct.pack("<iiIi", PAGE_W, PAGE_H, 0, 1)
    open(path, "wb").write(head + rec + data + b"\x00")

def rgba(path, fmt):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    w, h = map(int, size.split()[:2])
    data = subprocess.run(["convert", path, "-depth", "8", fmt + ":-"], capture_output=True, check=True).stdout
    return w, h, data

def layer(path):
    # The document's single layer image: its PNG, decoded by ImageMagick.
    blob = open(path, "rb").read()
    start = blob.find(b"\x89PNG")
    end = blob.find(b"IEND", start) + 8
    tmp = path + ".layer.png"
    open(tmp, "wb").write(blob[start:end])
    w, h, data = rgba(tmp, "rgba")
    assert (w, h) == (W, H), (w, h)
    return lambda x, y: tuple(data[(y * w + x) * 4:(y * w + x) * 4 + 4])

def line(a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err, pts = dx + dy, {(x0, y0)}
    while (x0, y0) != (x1, y1):
        e2 = 2 * err
        if e2 >= dy: err += dy; x0 += sx
        if e2 <= dx: err += dx; y0 += sy
        pts.add((x0, y0))
    return pts

def rect(a, b):
    return {(x, y) for x in range(min(a[0], b[0]), max(a[0], b[0]) + 1) for y in range(min(a[1], b[1]), max(a[1], b[1]) + 1)}

# One case per cell: tool, pointer path in cell pixels (press first, release last), Shift.
PENCIL, LINE, FILLED_RECT = "pencil", "line", "filled rectangle"
ZIGZAG = [(3, 12)] + [(3 + k, 12 + round(8 * math.sin(k / 2.0))) for k in range(1, 19)]
CASES = [
    ("pencil click", PENCIL, [(11, 11)], False),
    ("pencil jump", PENCIL, [(3, 4), (21, 19)], False),
    ("pencil many moves", PENCIL, ZIGZAG, False),
    ("line click", LINE, [(11, 11)], False),
    ("rectangle down-right", FILLED_RECT, [(4, 5), (12, 11), (20, 17)], False),
    ("rectangle up-left", FILLED_RECT, [(20, 17), (12, 11), (4, 5)], False),
    ("rectangle Shift", FILLED_RECT, [(14, 14), (8, 12), (4, 10)], True),
    ("rectangle back to its press", FILLED_RECT, [(6, 6), (15, 15), (6, 6)], False),
    ("line drag", LINE, [(3, 3), (12, 9), (20, 16)], False),
]
TOOL_Y = {PENCIL: 173, LINE: 199, FILLED_RECT: 303}  # tool buttons' middles, window pixels

def expected(tool, pts, shift):
    if tool == PENCIL:
        s = set()
        for a, b in zip(pts, pts[1:] or pts):
            s |= line(a, b)
        return s
    a, b = pts[0], pts[-1]
    if tool == LINE:
        return None  # checked by its ends and its bounding box
    if shift:
        # A square from the smaller corner, growing right and down.
        side = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
        a = (min(a[0], b[0]), min(a[1], b[1]))
        b = (a[0] + side, a[1] + side)
    return rect(a, b)

def plan(shot, zoom_name, want, wx, wy, plan_path):
    w, h, data = rgba(shot, "rgb")
    def at(x, y):
        i = (y * w + x) * 3
        return data[i], data[i + 1], data[i + 2]
    # The canvas middle: the middle of the screen pixels that show the page (blue 0) in the
    # canvas area of the window.
    xs, ys = [], []
    for y in range(wy + 70, wy + 600, 2):
        for x in range(wx + 48, wx + 540, 2):
            if at(x, y)[2] == 0:
                xs.append(x); ys.append(y)
    if not xs:
        sys.exit("FAIL (%s): no page on the screen" % zoom_name)
    cx, cy = (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    # Screen columns per page column over the middle row: the zoom actually shown.
    row = [at(x, cy) for x in range(wx + 48, wx + 540)]
    cols = [r for r, g, b in row if b == 0]
    shown = len(cols) / (max(cols) - min(cols) + 1)
    print("%s: zoom %.2f shown, canvas middle %d, %d" % (zoom_name, shown, cx, cy), file=sys.stderr)
    if want == "fraction":
        if abs(shown - round(shown)) < 0.05:
            sys.exit("FAIL (%s): the fitted zoom %.2f is not fractional" % (zoom_name, shown))
    elif abs(shown - float(want)) > 0.06:
        sys.exit("FAIL (%s): zoom %.2f shown, %s wanted" % (zoom_name, shown, want))
    ox, oy = cx - 2 * CELL, cy - 3 * CELL // 2
    steps, checks, current = [], [], None
    for i, (name, tool, pts, shift) in enumerate(CASES):
        gx, gy = ox + (i % 4) * CELL, oy + (i // 4) * CELL
        screen = [(gx + x, gy + y) for x, y in pts]
        page = []
        for sx, sy in screen:
            r, g, b = at(sx, sy)
            if b != 0:
                sys.exit("FAIL (%s, %s): screen (%d, %d) shows no page pixel" % (zoom_name, name, sx, sy))
            page.append((r, g))
        corners = [at(gx, gy), at(gx + CELL - 1, gy + CELL - 1)]
        cell = [corners[0][0], corners[0][1], corners[1][0], corners[1][1]]
        if tool != current:
            steps.append("mousemove %d %d sleep 0.1 click 1 sleep 0.2" % (wx + 20, wy + TOOL_Y[tool]))
            current = tool
        moves = " ".join("mousemove %d %d sleep 0.02" % p for p in screen[1:])
        if name == "pencil many moves":
            moves = " ".join("mousemove %d %d" % p for p in screen[1:])  # as fast as they come
        steps.append("mousemove %d %d sleep 0.08 %s mousedown 1 sleep 0.05 %s mouseup 1 sleep 0.05%s sleep 0.1"
                     % (screen[0][0], screen[0][1], "keydown shift" if shift else "", moves,
                        " keyup shift" if shift else ""))
        exp = expected(tool, page, shift)
        checks.append({"name": name, "tool": tool, "cell": cell, "page": page,
                       "expected": sorted(exp) if exp is not None else None})
    json.dump({"zoom": zoom_name, "checks": checks}, open(plan_path, "w"))
    for s in steps:
        print(s)

def check(doc, plan_path):
    p = json.load(open(plan_path))
    px = layer(doc)
    changed = {(x, y) for y in range(H) for x in range(W) if px(x, y) != pattern(x, y)}
    bad = []
    sets = [{tuple(q) for q in c["expected"]} if c["expected"] is not None else set() for c in p["checks"]]
    left = set(changed)
    for i, c in enumerate(p["checks"]):
        # At a high zoom neighbouring cells share a page column: what another case must paint
        # is left to that case.
        others = set().union(*(s for j, s in enumerate(sets) if j != i))
        x0, y0, x1, y1 = c["cell"]
        got = {q for q in changed if x0 <= q[0] <= x1 and y0 <= q[1] <= y1 and q not in others}
        got |= sets[i] & changed
        left -= got
        if c["expected"] is not None:
            exp = {tuple(q) for q in c["expected"]}
            if got != exp:
                bad.append("%s: painted %d pixels, %d of them not expected %s, %d expected ones missing %s (pointer on %s)"
                           % (c["name"], len(got), len(got - exp), sorted(got - exp)[:6], len(exp - got),
                              sorted(exp - got)[:6], c["page"]))
        else:
            a, b = tuple(c["page"][0]), tuple(c["page"][-1])
            box = {(x, y) for x, y in got}
            ok = a in got and b in got and box and min(x for x, _ in box) == min(a[0], b[0]) \
                and max(x for x, _ in box) == max(a[0], b[0]) and min(y for _, y in box) == min(a[1], b[1]) \
                and max(y for _, y in box) == max(a[1], b[1])
            if not ok:
                bad.append("%s: painted %s, press pixel %s, release pixel %s" % (c["name"], sorted(got)[:8], a, b))
        for q in got:
            if px(*q)[3] != 255 or px(*q)[:3] == pattern(*q)[:3]:
                bad.append("%s: pixel %s is %s, not an opaque drawing colour" % (c["name"], q, px(*q)))
                break
    if left:
        bad.append("pixels changed outside the cases: %s" % sorted(left)[:8])
    if bad:
        sys.exit("FAIL (zoom %s):\n  " % p["zoom"] + "\n  ".join(bad))
    if sum(1 for y in range(H) for x in range(W) if px(x, y) != pattern(x, y)) == 0:
        sys.exit("FAIL (zoom %s): nothing was drawn" % p["zoom"])

def untouched(doc):
    px = layer(doc)
    n = sum(1 for y in range(H) for x in range(W) if px(x, y) != pattern(x, y))
    if n:
        sys.exit("FAIL: %d pixels still drawn after the undo steps" % n)

def ios(doc):
    px = layer(doc)
    centre, corner = px(W // 2, H // 2), px(0, 0)
    if centre != (0, 0, 0, 255):
        sys.exit("FAIL: IOS Style of a first start: page middle is %s, not opaque black" % (centre,))
    if corner[3] != 0:
        sys.exit("FAIL: IOS Style of a first start: the corner is %s, not left free" % (corner,))

# A rounded background: the pattern page, a clip layer 100 x 100 at (50, 25) and above it a
# page-sized layer shown only inside the clip layer's rounded square.
CLIP_LAYERS = [(200, 150, pattern, (0, 0, 200, 150), 0),
               (100, 100, lambda x, y: (0, 0, 200, 255), (50, 25, 100, 100), -1),
               (200, 150, lambda x, y: (250, 250, 60, 255), (0, 0, 200, 150), 0)]

def write_clip_doc(path):
    out = b"mpvf " + struct.pack("<h", 8) + b"Vellumcraft" + struct.pack("<iiIi", PAGE_W, PAGE_H, 0, len(CLIP_LAYERS))
    for w, h, pixel, drawn, clip in CLIP_LAYERS:
        data = png(w, h, pixel)
        out += struct.pack("<iiiii", 0, 50, 50, 40, h) + struct.pack("<fffff", 1.0, *drawn) + struct.pack("<i", w)
        out += struct.pack("<ffff", *drawn) + struct.pack("<ihhii", 0, -1, clip, 0, len(data)) + data + b"\x00"
    open(path, "wb").write(out)

def origin(shot, wx, wy):
    # The screen pixel of page pixel (0, 0) at zoom 1, from the pattern shown near it.
    w, h, data = rgba(shot, "rgb")
    for y in range(wy + 70, wy + 600):
        for x in range(wx + 48, wx + 540):
            r, g, b = data[(y * w + x) * 3:(y * w + x) * 3 + 3]
            if b == 0 and r < 40 and g < 40:
                print(x - r, y - g)
                return
    sys.exit("FAIL: no page on the screen")

def places(doc, want):
    # The layers' places (Left, Top) in a saved document against "x,y x,y ...".
    blob, at, got = open(doc, "rb").read(), 34, []
    for _ in CLIP_LAYERS:
        left, top = struct.unpack_from("<ff", blob, at + 44)
        got.append("%g,%g" % (left, top))
        at += 76 + struct.unpack_from("<i", blob, at + 72)[0] + 1
    if " ".join(got) != want:
        sys.exit("FAIL: layers at %s, %s wanted" % (" ".join(got), want))

cmd = sys.argv[1]
if cmd == "doc": write_doc(sys.argv[2])
elif cmd == "clipdoc": write_clip_doc(sys.argv[2])
elif cmd == "origin": origin(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
elif cmd == "places": places(sys.argv[2], sys.argv[3])
elif cmd == "plan": plan(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6]), sys.argv[7])
elif cmd == "check": check(sys.argv[2], sys.argv[3])
elif cmd == "untouched": untouched(sys.argv[2])
elif cmd == "ios": ios(sys.argv[2])
PY

python3 "$cases" doc "$doc" || e2e_fail "fixture document"

# ---- the program, first start: no settings at all ----
[ ! -e "$conf" ] || e2e_fail "the settings folder is not empty"

# Starts the program on the document, its window at the screen's top-left corner (sets WX, WY).
start_on_doc() {
    e2e_start_app "$log" "$doc"
    sleep 1
    xdotool windowmove --sync "$wid" 0 0
    sleep 1.5  # the zoom animation
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    WX=$X
    WY=$Y
}
start_on_doc

# Moves the pointer and waits for it, unless it is already there: xdotool would wait seconds for
# a move that never happens.
move_to() {
    local at
    at=$(xdotool getmouselocation | sed 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
    [ "$at" = "$1 $2" ] || xdotool mousemove --sync "$1" "$2"
}
click() { move_to $((WX + $1)) $((WY + $2)); xdotool click 1; sleep "${3:-0.6}"; }
zoom_in() { click 359 39 0.8; }
zoom_out() { click 401 39 0.8; }
original_size() { click 494 39 0.8; }
save() {
    xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" ctrl+s
    sleep 1
}
undo() {  # $1 steps
    # shellcheck disable=SC2046  # one key name per step
    xdotool key --window "$wid" --delay 80 $(for _ in $(seq 1 "$1"); do echo ctrl+z; done)
    sleep 0.4
}

# One zoom's table: screenshot with the pointer off the canvas, the planned input, the saved
# document checked, the cases undone (what is left shows in the next zoom's check and in the
# last one). $1 name, $2 the zoom wanted ("fraction" for the fitted).
table() {
    E2E_WHERE=" (zoom $1)"
    move_to $((WX + 700)) $((WY + 400))
    sleep 0.4
    import -window root "$out/before-$1.png" || e2e_fail "screenshot"
    python3 "$cases" plan "$out/before-$1.png" "$1" "$2" "$WX" "$WY" "$out/plan-$1.json" >"$out/steps-$1.txt" ||
        e2e_fail "no plan"
    while read -r step; do
        # shellcheck disable=SC2086  # one xdotool command chain per line
        xdotool $step
    done <"$out/steps-$1.txt"
    move_to $((WX + 700)) $((WY + 400))
    save
    cp "$doc" "$out/after-$1.mpvf"
    python3 "$cases" check "$out/after-$1.mpvf" "$out/plan-$1.json" || e2e_fail "cases"
    undo "$(grep -c mousedown "$out/steps-$1.txt")"  # one step per case
}

table 1 1
original_size  # an opened document shows Original Size pressed: released, the page fits
table fitted fraction
original_size  # pressed: 100 %
zoom_out
table 0.8 0.8
zoom_out
table 0.6 0.6
zoom_in
zoom_in
zoom_in
zoom_in
table 5 5
E2E_WHERE=""
save
python3 "$cases" untouched "$doc" || e2e_fail "undo"

# IOS Style (Style menu, fourth item) in the first drawing colour of a first start.
move_to $((WX + 93)) $((WY + 7))
xdotool click 1
sleep 0.6
xdotool key Down Down Down Down Return
sleep 1
save
python3 "$cases" ios "$doc" || e2e_fail "IOS Style"
e2e_stop_app

# A layer whose bitmap is drawn at another size (a document written elsewhere: the program's own
# resize resamples): 97 x 61 drawn at 155.2 x 97.6, 200 x 150 drawn at 120 x 90, 240 x 180 drawn
# at 120 x 90 and 100 x 70 drawn at 150 x 105. The tools act on the bitmap pixel shown under the
# pointer.
for kind in larger:1.6 smaller:0.6 half:0.5 threehalves:1.5; do
    export POINTER_DOC=${kind%%:*}
    python3 "$cases" doc "$doc" || e2e_fail "fixture document $POINTER_DOC"
    start_on_doc
    table "$POINTER_DOC" "${kind##*:}"
    E2E_WHERE=""
    save
    python3 "$cases" untouched "$doc" || e2e_fail "undo ($POINTER_DOC)"
    e2e_stop_app
done

# The move tool drags the layer shown under the pointer. On a rounded background with a layer
# above it shown only inside the rounded square, a drag where the bottom layer shows (outside
# the square) moves the bottom layer, one inside the square the layer above.
python3 "$cases" clipdoc "$doc" || e2e_fail "fixture document with a rounded background"
start_on_doc
E2E_WHERE=" (move tool on a rounded background)"
move_to $((WX + 700)) $((WY + 400))
sleep 0.4
import -window root "$out/clip.png" || e2e_fail "screenshot"
read -r px py < <(python3 "$cases" origin "$out/clip.png" "$WX" "$WY") || e2e_fail "no page on the screen"
click 20 104  # the move tool
for at in "10 10" "100 75"; do
    read -r ex ey <<<"$at"
    xdotool mousemove --sync $((px + ex)) $((py + ey)) sleep 0.1 mousedown 1 sleep 0.1 \
        mousemove $((px + ex + 6)) $((py + ey + 3)) sleep 0.05 mousemove $((px + ex + 12)) $((py + ey + 6)) \
        sleep 0.1 mouseup 1 sleep 0.3
done
save
python3 "$cases" places "$doc" "12,6 50,25 12,6" || e2e_fail "move tool"
E2E_WHERE=""
e2e_stop_app
echo "PASS"
