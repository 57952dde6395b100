#!/usr/bin/env bash
# End to end under Xvfb: the real combining tool over three generated base icons and one
# element icon. Real clicks select the element and the first base icon, preview, and
# combine; the three written icons are checked with icotool.
# usage: e2e_iconcombine.sh <iconcombine executable> <fixture maker> <output folder>
set -u
exe="$1"
maker="$2"
out="$3"
log="$out/iconcombine.log"
pid=""
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && { echo "--- program log"; cat "$log"; }
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}
for tool in xdotool import convert icotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
rm -rf "$out"
mkdir -p "$out"
"$maker" "$out/fx" || fail "fixtures not made"

"$exe" --base "$out/fx/base" --element "$out/fx/element" --output "$out/fx/out" >"$log" 2>&1 &
pid=$!
wid=""
for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name "^Form1$" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y of the client area
click() {  # window-relative x y
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
    sleep 0.4
}

click 290 353   # File2: add.ico
click 40 353    # File1: blue.ico
click 768 360   # preview
import -window root "$out/preview.png" || fail "screenshot"
# The 256-pixel preview shows the blue base, its bottom-right corner the yellow element.
px() { convert "$out/preview.png" -format "%[pixel:p{$1,$2}]" info:; }
base=$(px $((X + 720 + 40)) $((Y + 8 + 40)))
elem=$(px $((X + 720 + 250)) $((Y + 8 + 250)))
echo "preview pixels: base $base, element $elem"
case "$base" in *"30,60,200"*) ;; *) fail "preview base pixel $base" ;; esac
case "$elem" in *"250,220,0"*) ;; *) fail "preview element pixel $elem" ;; esac

click 864 428   # combine
for _ in $(seq 1 50); do
    [ "$(ls "$out/fx/out" | wc -l)" -ge 3 ] && break
    sleep 0.1
done
import -window root "$out/combined.png" || fail "screenshot"
for name in blue_add.ico green_add.ico red_add.ico; do
    f="$out/fx/out/$name"
    [ -s "$f" ] || fail "$name not written (folder: $(ls "$out/fx/out"))"
    listing=$(icotool -l "$f") || fail "icotool cannot read $name"
    echo "$name:"
    echo "$listing"
    widths=$(echo "$listing" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')
    [ "$widths" = "256 48 32 24 16 " ] || fail "$name widths: $widths"
    [ "$(echo "$listing" | grep -c -- '--bit-depth=32')" = 5 ] || fail "$name: not every image is 32-bit"
done
[ "$(ls "$out/fx/out" | wc -l)" = 3 ] || fail "unexpected files: $(ls "$out/fx/out")"
kill "$pid"
wait "$pid" 2>/dev/null
echo "OK"
