#!/usr/bin/env bash
# Runs one end-to-end script on a private X server: run_in_xvfb.sh <script> <arguments...>
# The server picks its own display number, so tests started side by side never share one.
set -u
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import convert
log="$(mktemp "${TMPDIR:-/tmp}/xvfb-log.XXXXXX")"
start_xvfb 1280x1024x24 "$log"
export QT_QPA_PLATFORM=xcb
# A runtime folder of its own: the editor's single-instance socket lives there, so a copy
# started by this test never hands its work to a copy another test (or a user) runs.
runtime="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-runtime.XXXXXX")"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
export LIBC_FATAL_STDERR_=1  # glibc's fatal messages go to the program's log
"$@"
status=$?
[ "$status" -eq 0 ] || xvfb_state
stop_xvfb
rm -f "$log"
rm -rf "$runtime"
exit "$status"
