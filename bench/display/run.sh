#!/usr/bin/env bash
# Every row of the display benchmark on a private Xvfb: the editor driven with XTest, its
# repaints seen with XDamage, beside the reference window (bench/display/display_bench.cpp).
#   bench/display/run.sh [--quick] [<build folder>, build]
# Prepend `taskset -c 0,1` for the two-core figures.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
reps=5
[ "${1:-}" = "--quick" ] && { reps=3; shift; }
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

# The documents, <layers>x<side>.mpvf, and a second copy of each for Open to alternate with.
for d in 1x512 10x512 20x512 1x2048 1x4096 1x8192; do
    QT_QPA_PLATFORM=offscreen "$driver" make "$work/docs/$d.mpvf" "${d%x*}" "${d#*x}" || exit 1
done
for d in 1x512 20x512; do
    cp "$work/docs/$d.mpvf" "$work/docs/b$d.mpvf"
done

row() {  # row <label> <row> <document> [<document 2>]
    local label="$1" out
    shift
    out=$("$driver" run "$1" "$reps" "$editor" "$work/docs/$2" ${3:+"$work/docs/$3"} 2>"$work/driver.log") ||
        { echo "FAIL: $label"; cat "$work/driver.log"; return 1; }
    set -- $out
    printf '| %-36s | %9s | %9s | %6s | %s\n' "$label" "$2" "$3" "$4" "${*:5}"
}

echo "Display rows, medians of $reps, ms from the input (just before it goes to the server) to the last repaint"
echo "($(nproc) cores visible; $(uptime | sed 's/.*load/load/'))"
printf '| %-36s | %9s | %9s | %6s | %s\n' "Row" "Editor" "Reference" "Ratio" "Notes"
status=0
row "Pencil release, 1 x 2048" release 1x2048.mpvf || status=1
row "Pencil release, 1 x 4096" release 1x4096.mpvf || status=1
row "Pencil release, 1 x 8192" release 1x8192.mpvf || status=1
row "HUE fast drag, last value, 1 x 4096" hue 1x4096.mpvf || status=1
row "HUE fast drag, last value, 1 x 8192" hue 1x8192.mpvf || status=1
row "Ctrl+Z, 10 x 512" undo 10x512.mpvf || status=1
row "Layer drag move, 10 x 512" drag 10x512.mpvf || status=1
row "Open, 1 x 512" open 1x512.mpvf b1x512.mpvf || status=1
row "Open, 20 x 512" open 20x512.mpvf b20x512.mpvf || status=1
row "Stroke's last move, 100 points" stroke100 1x2048.mpvf || status=1
row "Stroke's last move, 5000 points" stroke5000 1x2048.mpvf || status=1
row "Stroke's last move, 20000 points" stroke20000 1x2048.mpvf || status=1
exit "$status"
