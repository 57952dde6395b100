#!/usr/bin/env bash
# The X hold of the end-to-end scripts ends only its own holder: a release in a subshell (a
# $(...) around a window wait) leaves it to the shell that holds it, and a number that no longer
# names that holder (its process gone and the number taken again) is never ended.
set -u
work="$(mktemp -d "${TMPDIR:-/tmp}/xhold-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# An X client that connects at once and stays until it is ended.
mkdir "$work/bin"
printf '#!/bin/sh\necho 1280 1024\nexec sleep 120\n' >"$work/bin/xdotool"
chmod +x "$work/bin/xdotool"
PATH="$work/bin:$PATH"
DISPLAY=:99
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
status=0
fail() { echo "FAIL: $*"; status=1; }
# Running, neither gone nor a zombie, once a signal sent just before has had time to land.
alive() {
    local stat
    sleep 0.2
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    set -- ${stat##*) }
    [ "$1" != Z ]
}

# A release inside a subshell ends nothing; the holding shell's release ends the holder.
x_hold || fail "no hold"
holder=$X_HOLD_PID
w=$(x_release; echo window)
[ "$w" = window ] || fail "the subshell did not run"
alive "$holder" || fail "a subshell ended the hold of its parent"
x_release
alive "$holder" && fail "the holding shell did not end its holder"
[ -z "$X_HOLD_PID" ] || fail "the released number is still kept"

# The holder's number now names another process, not this shell's child, or another child of
# this shell: neither a release, a new hold nor the end of the server ends it.
x_hold || fail "no second hold"
holder=$X_HOLD_PID
start=${X_HOLD_START:-}
kill "$holder"
wait "$holder" 2>/dev/null
stranger=$(sleep 120 >/dev/null 2>&1 & echo $!)
sleep 120 &
child=$!
for other in "$stranger" "$child"; do
    X_HOLD_PID=$other X_HOLD_START=$start
    x_release
    alive "$other" || fail "a release ended a process that is not its holder"
    X_HOLD_PID=$other X_HOLD_START=$start
    x_hold || fail "no new hold"
    alive "$other" || fail "a new hold ended a process that is not the old holder"
    x_release
    XVFB_PID=$other XVFB_START=$start XVFB_SHELL=$BASHPID XVFB_LOCK=""
    stop_xvfb
    alive "$other" || fail "stop_xvfb ended a process that is not its server"
done
kill "$stranger" "$child" 2>/dev/null
wait "$child" 2>/dev/null
[ "$status" = 0 ] && echo "PASS"
exit "$status"
