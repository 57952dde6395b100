#!/usr/bin/env bash
# Real input on the demo window under Xvfb: arrows, image-slider drag, title bars (with the
# host's write-back), a layer row, a click through a balloon's see-through corner and a
# click on the balloon. Usage: e2e_controls.sh <demo_controls> [<output folder>]
# The demo's output (events and errors) is kept in <output folder>/demo.log and printed on
# failure.
set -euo pipefail
demo=$1
out=${2:-${TMPDIR:-/tmp}/e2e_controls}
# shellcheck source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
mkdir -p "$out"
log="$out/demo.log"
start_xvfb 800x560x24 "$out/xvfb.log"
export LIBC_FATAL_STDERR_=1
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb' EXIT
QT_QPA_PLATFORM=xcb "$demo" --quit-after 60000 >"$log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Controls$' | head -n1) || true
if [ -z "$wid" ]; then
  echo "the demo window did not appear"; xvfb_state
  echo "--- demo log ($log):"; cat "$log"
  exit 1
fi
sleep 0.5
at() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.15; }

at 48 13; xdotool click 1                          # width box: up arrow
at 112 93; at 113 93; xdotool mousedown 1          # hover the opacity thumb, press
at 90 93; at 60 93; xdotool mouseup 1              # drag left by 53 pixels
at 60 175; xdotool click 1                         # "Icon Opacity": closes
at 60 175; xdotool click 1                         # and opens again
at 60 205; xdotool click 3                         # "Layer": right button, host keeps it open
at 60 205; xdotool click 1
at 450 60; xdotool click 1                         # second row of the layer list
at 391 226; xdotool click 1                        # balloon corner: the strip below
at 480 290; xdotool click 1                        # balloon body
sleep 0.5

expect=(
  "width Change 49"
  "width MouseUp button 1 (6, 3)"
  "opacity MouseDown button 1 (103, 13)"
  "opacity Change 74"
  "opacity Change 44"
  "opacity MouseUp value 44"
  "title Icon Opacity MouseUp button 1 isClose 1"
  "title Icon Opacity MouseUp button 1 isClose 0"
  "title Layer MouseUp button 2 isClose 1"
  "title Layer MouseUp button 1 isClose 1"
  "layers MouseDown button 1 (60, 50) selected 6"
  "strip below pressed 1"
  "tips1 CloseClick"
)
failed=0
for line in "${expect[@]}"; do
  if ! grep -qxF "$line" "$log"; then
    echo "missing: $line"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  xvfb_state
  echo "--- events seen (demo log $log):"; cat "$log"
  exit 1
fi
echo "all ${#expect[@]} events seen"
