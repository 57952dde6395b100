#!/usr/bin/env bash
# Runs one end-to-end script on a private X server: run_in_xvfb.sh <script> <arguments...>
# The display number is claimed through its lock file (xvfb.sh), so tests started side by side
# never share one.
set -u
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import convert
log="$(mktemp "${TMPDIR:-/tmp}/xvfb-log.XXXXXX")"
start_xvfb 1280x1024x24 "$log"
export QT_QPA_PLATFORM=xcb
# A runtime folder of its own: the editor's one-copy channel lives there, and a copy of it that
# another test runs at the same time must not take this one's start for a second copy.
XDG_RUNTIME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-run.XXXXXX")"
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
export LIBC_FATAL_STDERR_=1  # glibc's fatal messages go to the program's log
"$@"
status=$?
[ "$status" -eq 0 ] || xvfb_state
stop_xvfb
rm -f "$log"
rm -rf "$XDG_RUNTIME_DIR"
exit "$status"
