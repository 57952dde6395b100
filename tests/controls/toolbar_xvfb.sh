#!/usr/bin/env bash
# Real input on the six toolbars under Xvfb: hover, press and release with xdotool, checks
# the events the toolbars raise and keeps screenshots of the hovered and held looks.
#   tests/controls/toolbar_xvfb.sh build/tests/controls_test_toolbar_gallery [out-dir]   (starts its own X server)
set -euo pipefail
gallery="$1"
out="${2:-${TMPDIR:-/tmp}}"
log="$out/toolbar_xvfb_events.txt"
# shellcheck source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
need_tools import
start_xvfb 1024x600x24 "$out/toolbar_xvfb_server.log"
export LIBC_FATAL_STDERR_=1 QT_QPA_PLATFORM=xcb VC_TOOLBAR_GALLERY_SHOW=1 VC_TOOLBAR_GALLERY_LOOK="${VC_TOOLBAR_GALLERY_LOOK:-2}"
"$gallery" --gtest_filter='*InteractiveWindow*' >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; stop_xvfb' EXIT
for _ in $(seq 100); do xdotool search --name '^Toolbars$' >/dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool search --name '^Toolbars$' >/dev/null 2>&1; then
  echo "the toolbar window did not appear"; echo "--- gallery log ($log):"; cat "$log"; exit 1
fi
sleep 0.5
# main bar "Open" (window at 0,0; the bar sits at the layout margin)
xdotool mousemove 100 30 sleep 0.2 mousemove 110 30 sleep 0.6
import -window root "$out/toolbar_xvfb_hover.png"
xdotool mousedown 1 sleep 0.3
import -window root "$out/toolbar_xvfb_down.png"
xdotool mouseup 1 sleep 0.3
# the tool column's pencil, then off the toolbars
xdotool mousemove 735 120 sleep 0.2 mousemove 737 122 sleep 0.2 click 1 sleep 1
# a double click there (well after the click above, past the double-click interval) flips it
# once more, and clicks once
xdotool click --repeat 2 --delay 80 1 sleep 0.3
xdotool mousemove 400 300 sleep 0.3
kill "$pid"; wait "$pid" 2>/dev/null || true
expected='ToolBarvs1 MouseDown 2 pressed=0
ToolBarvs1 MouseUp 2 1 0 99 19
ToolBarvs1 MouseClick 2
ToolBarvs2 MouseDown 4 pressed=1
ToolBarvs2 MouseUp 4 1 0 20 111
ToolBarvs2 MouseClick 4
ToolBarvs2 MouseDown 4 pressed=0
ToolBarvs2 MouseUp 4 1 0 20 111
ToolBarvs2 MouseClick 4
ToolBarvs2 MouseUp 4 1 0 20 111'
got="$(grep '^ToolBarvs' "$log" || true)"
if [ "$got" != "$expected" ]; then
  echo "unexpected events:"; echo "$got"
  echo "--- gallery log ($log):"; cat "$log"; exit 1
fi
echo "toolbar events under Xvfb: 1 passed, 0 failed"
