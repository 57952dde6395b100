#!/usr/bin/env bash
# End to end under Xvfb: the real program starts, shows its main window, is closed with
# File/Exit (Ctrl+Q) and leaves its settings behind; a second start restores them and a
# resized window is stored with its new size.
# usage: e2e_mainwindow.sh <vellumcraft executable> <output folder>
# Each run keeps its program logs, screenshots and settings in a folder of its own under the
# output folder (the last 20 runs are kept); a failure prints the program's logs. The X server
# is the script's own (tests/support/xvfb.sh).
set -u
exe="$1"
out="$2"
# shellcheck source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
need_tools Xvfb xdotool import convert
mkdir -p "$out" || { echo "FAIL: cannot make $out"; exit 1; }
run="$(mktemp -d "$out/run.$(date +%Y%m%d-%H%M%S).XXXX")" || { echo "FAIL: cannot make a run folder"; exit 1; }
# shellcheck disable=SC2012
ls -1dt "$out"/run.* 2>/dev/null | tail -n +21 | xargs -r rm -rf
mkdir -p "$run/config"
start_xvfb 1280x1024x24 "$run/xvfb.log"
export QT_QPA_PLATFORM=xcb
export VELLUMCRAFT_CONFIG_DIR="$run/config"
# glibc's own fatal messages (heap corruption and the like) go to the log, not the terminal.
export LIBC_FATAL_STDERR_=1
conf="$run/config/Vellumcraft.conf"

fail() {
    echo "FAIL: $*"
    echo "run folder: $run"
    xvfb_state
    for log in "$run"/*.log; do
        [ -f "$log" ] || continue
        echo "---- $(basename "$log") ----"
        cat "$log"
    done
    exit 1
}

run_once() {  # $1 run name, $2 optional "W H" to resize to before closing
    x_hold
    "$exe" >"$run/$1.log" 2>&1 &
    local pid=$! wid="" status
    for _ in $(seq 1 100); do
        wid=$(xdotool search --onlyvisible --name "Marwenly Vellumcraft" 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    x_release
    if [ -z "$wid" ]; then
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            wait "$pid"
            fail "$1: no main window within 10 s"
        fi
        wait "$pid"
        status=$?
        fail "$1: the program ended at start-up with status $status$( [ "$status" -gt 128 ] && echo " (signal $((status - 128)))")"
    fi
    sleep 1
    if [ -n "${2:-}" ]; then
        # shellcheck disable=SC2086
        xdotool windowsize "$wid" $2
        sleep 1
    fi
    import -window root "$run/$1.png" || fail "$1: screenshot"
    xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" ctrl+q
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid"; fail "$1: window did not close"; fi
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "$1: the program ended with status $status$( [ "$status" -gt 128 ] && echo " (signal $((status - 128)))")"
}

value() { grep -E "\\\\$1=" "$conf" | head -1 | sed 's/.*=//; s/"//g'; }

run_once first
[ -s "$run/first.png" ] || fail "empty screenshot"
# Something other than the black root was drawn.
mean=$(convert "$run/first.png" -colorspace Gray -format "%[fx:mean]" info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.2) }' || fail "screenshot is dark ($mean)"
[ -f "$conf" ] || fail "no settings file"
for name in MainLeft MainTop MainWidth MainHeight MainState isQuick TipsControl CtlTitle1 CtlTitle2 CtlTitle3 \
    CtlTitle5 CtlTitle6 CtlScroll22 CtlScroll23 ForeColor0 ForeColor1; do
    grep -q "\\\\$name=" "$conf" || fail "setting $name not written"
done
[ "$(value MainState)" = "0" ] || fail "MainState $(value MainState)"
[ "$(value ForeColor0)" = "255,0,0,0" ] || fail "ForeColor0 $(value ForeColor0) (a first start draws in opaque black)"
[ "$(value ForeColor1)" = "255,255,255,255" ] || fail "ForeColor1 $(value ForeColor1)"
[ "$(value MainWidth)" -ge 12495 ] || fail "MainWidth $(value MainWidth) below the minimum"

run_once second "1100 800"
[ "$(value MainWidth)" = "16500" ] || fail "resized width stored as $(value MainWidth)"
[ "$(value MainHeight)" = "12000" ] || fail "resized height stored as $(value MainHeight)"
echo "OK ($run)"
