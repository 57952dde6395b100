# Sourced by the Xvfb test scripts: a private X server for one test.
#   start_xvfb <WxHxD> <log file>   starts Xvfb on a display number the server picks itself
#                                   (no race with other tests picking the same number), exports
#                                   DISPLAY and stops the server when the script exits (a
#                                   script that sets its own EXIT trap calls stop_xvfb in it).
#   stop_xvfb                       stops the server.
#   xvfb_state                      one line telling whether the server runs and answers.
# Needs Xvfb and xdotool; a missing tool fails loudly.

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
    done
}

start_xvfb() {
    local screen="$1" log="$2" fifo number=""
    need_tools Xvfb xdotool
    fifo="$(mktemp -u "${TMPDIR:-/tmp}/xvfb-displayfd.XXXXXX")"
    mkfifo "$fifo" || { echo "FAIL: cannot make $fifo"; exit 1; }
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >"$log" 2>&1 &
    XVFB_PID=$!
    trap stop_xvfb EXIT
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "FAIL: Xvfb did not start"
        cat "$log"
        exit 1
    fi
    export DISPLAY=":$number"
    unset XAUTHORITY
}

stop_xvfb() {
    [ -n "${XVFB_PID:-}" ] || return 0
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

xvfb_state() {
    if [ -z "${XVFB_PID:-}" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
        echo "X server $DISPLAY: not running"
    elif xdotool getdisplaygeometry >/dev/null 2>&1; then
        echo "X server $DISPLAY: running and answering"
    else
        echo "X server $DISPLAY: running but not answering"
    fi
}
