#!/usr/bin/env bash
# Every row of the display benchmark on a private Xvfb: the editor driven with XTest, its
# repaints seen with XDamage, beside the reference window (bench/display/display_bench.cpp).
#   bench/display/run.sh [--quick | --reps <n>] [--cores <list>] [--only <regex>] [<build folder>, build]
# --quick: medians of 3 instead of 5 (--reps: of n). --cores 0,1: the editor, the reference and
# the driver pinned to those cores (taskset). --only: the rows whose label matches the extended
# regex.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
reps=5 cores="" only=""
while [ $# -gt 0 ]; do
    case "$1" in
    --quick) reps=3; shift ;;
    --reps) reps="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [ -n "$cores" ] && [ -z "${VC_DISPLAY_PINNED:-}" ]; then
    VC_DISPLAY_PINNED=1 exec taskset -c "$cores" "$0" --reps "$reps" ${only:+--only "$only"} "$@"
fi
build="$(cd "${1:-$here/../../build}" && pwd)"
editor="$build/editor/vellumcraft"
driver="$build/bench/display_bench"
for p in "$editor" "$driver"; do [ -x "$p" ] || { echo "not built: $p"; exit 1; }; done
# shellcheck source=../../tests/support/xvfb.sh
. "$here/../../tests/support/xvfb.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vc-display.XXXXXX")"
chmod 700 "$work"
mkdir -p "$work/config" "$work/driver" "$work/docs"
export XDG_RUNTIME_DIR="$work" VELLUMCRAFT_CONFIG_DIR="$work/config" QT_QPA_PLATFORM=xcb
# The side panels open (the HUE slider and the layer list show), as in the end-to-end tests.
for d in "$work/config" "$work/driver"; do
    printf '%s\n' '[SOFTWARE]' 'Vellumcraft\dword\CtlTitle1=-1' 'Vellumcraft\dword\CtlTitle2=-1' \
        'Vellumcraft\dword\CtlTitle3=-1' 'Vellumcraft\dword\CtlTitle5=-1' 'Vellumcraft\dword\isQuick=-1' >"$d/Vellumcraft.conf"
done
start_xvfb 1280x1024x24 "$work/xvfb.log"
trap 'stop_xvfb; rm -rf "$work"' EXIT

# The documents, [<kind>]<layers>x<side>.mpvf, and a second copy of some for Open to alternate
# with. Kinds: scaled (a layer of half the side drawn at the page's side, a clear one above),
# clip (a clear layer, a rounded clip-path layer, a large layer half opaque), clipless (the same
# page, the rounded layer clipping nothing).
for d in 1x512 10x512 20x512 1x2048 1x4096 1x8192 scaled2x8192 clip3x8192 \
    clip3x512 clip3x2048 clip3x4096 clipless3x512 clipless3x2048 clipless3x4096; do
    kind="${d%%[0-9]*}" size="${d#"$kind"}"
    QT_QPA_PLATFORM=offscreen "$driver" make "$work/docs/$d.mpvf" "${size%x*}" "${size#*x}" $kind || exit 1
done
for d in 1x512 20x512; do
    cp "$work/docs/$d.mpvf" "$work/docs/b$d.mpvf"
done

status=0
row() {  # row <label> <row> <document> [<document 2>]
    local label="$1" out
    shift
    if [ -n "$only" ] && ! [[ "$label" =~ $only ]]; then return 0; fi
    out=$("$driver" run "$1" "$reps" "$editor" "$work/docs/$2" ${3:+"$work/docs/$3"} 2>"$work/driver.log") ||
        { echo "FAIL: $label"; cat "$work/driver.log"; status=1; return 0; }
    set -- $out
    printf '| %-40s | %9s | %9s | %6s | %s\n' "$label" "$2" "$3" "$4" "${*:5}"
}

echo "Display rows, medians of $reps, ms from the input (just before it goes to the server) to the last repaint, or where a row says so (the notes then give \"settled\", the last), to the first repaint that shows it"
echo "($(nproc) cores visible; $(uptime | sed 's/.*load/load/'))"
printf '| %-40s | %9s | %9s | %6s | %s\n' "Row" "Editor" "Reference" "Ratio" "Notes"
row "Pencil release, 1 x 2048" release 1x2048.mpvf
row "Pencil release, 1 x 4096" release 1x4096.mpvf
row "Pencil release, 1 x 8192" release 1x8192.mpvf
# On the clear bottom layer of a clip page, where each stroke changes the layer's hit region.
row "Pencil release, clip page unclipped, 4096" release clipless3x4096.mpvf
row "Pencil release after Ctrl+Z, clip page unclipped, 4096" releaseundo clipless3x4096.mpvf
row "Stroke's first move after Open, 1 x 2048" firstmove-open 1x2048.mpvf
row "Stroke's first move after Open, 1 x 4096" firstmove-open 1x4096.mpvf
row "Stroke's first move after Open, 1 x 8192" firstmove-open 1x8192.mpvf
row "Stroke's first move, 1 x 2048" firstmove 1x2048.mpvf
row "Stroke's first move, 1 x 4096" firstmove 1x4096.mpvf
row "Stroke's first move, 1 x 8192" firstmove 1x8192.mpvf
row "HUE first drag after Open, 1 x 4096" hue-open 1x4096.mpvf
row "HUE first drag after Open, 1 x 8192" hue-open 1x8192.mpvf
row "HUE fast drag, last value, 1 x 4096" hue 1x4096.mpvf
row "HUE fast drag, last value, 1 x 8192" hue 1x8192.mpvf
row "Pick, then Ctrl+Z, 4096 drawn at 8192" pick scaled2x8192.mpvf
row "Pick, then Ctrl+Z, above a clip layer, 8192" pick clip3x8192.mpvf
row "Pick, then Ctrl+Z, clip page, 4096" pick clip3x4096.mpvf
row "Pick, then Ctrl+Z, clip page unclipped, 4096" pick clipless3x4096.mpvf
# A page whose middle layer clips the top one, against the same page with no clip.
for side in 512 2048 4096; do
    row "Stroke's first move, clip page, $side" firstmove "clip3x$side.mpvf"
    row "Stroke's first move, clip page unclipped, $side" firstmove "clipless3x$side.mpvf"
    row "HUE fast drag, clip page, $side" hue "clip3x$side.mpvf"
    row "HUE fast drag, clip page unclipped, $side" hue "clipless3x$side.mpvf"
    row "Layer drag move, clip page, $side" drag "clip3x$side.mpvf"
    row "Layer drag move, clip page unclipped, $side" drag "clipless3x$side.mpvf"
done
row "Stroke's first move right after a release, 1 x 4096" quickmove 1x4096.mpvf
row "Five clicks 100 ms apart, beyond the gaps, 1 x 4096" clicks 1x4096.mpvf
row "Memory after 10 strokes (MiB), 1 x 4096" memory 1x4096.mpvf
row "Ctrl+Z, 10 x 512" undo 10x512.mpvf
row "Ctrl+Z, 1 x 4096" undo 1x4096.mpvf
row "Layer drag move, 10 x 512" drag 10x512.mpvf
row "Open, 1 x 512" open 1x512.mpvf b1x512.mpvf
row "Open, 20 x 512" open 20x512.mpvf b20x512.mpvf
row "Stroke's last move, 100 points" stroke100 1x2048.mpvf
row "Stroke's last move, 5000 points" stroke5000 1x2048.mpvf
row "Stroke's last move, 20000 points" stroke20000 1x2048.mpvf
exit "$status"
