# Sourced by the Xvfb test scripts: a private X server for one test.
#   start_xvfb <WxHxD> <log file>   claims a free display number, starts Xvfb on it, exports
#                                   DISPLAY and stops the server when the script exits (a
#                                   script that sets its own EXIT trap calls stop_xvfb in it).
#   stop_xvfb                       stops the server and gives its display number back.
#   xvfb_state                      one line telling whether the server runs and answers.
#   x_hold / x_release              keep the server from resetting while a program starts;
#                                   only the shell that made the hold releases it.
# Needs Xvfb, xdotool and flock; a missing tool fails loudly.
#
# A display number is claimed by creating its lock file /tmp/.X<n>-lock (the X servers' own
# convention, so they and xvfb-run keep off it too) with noclobber, holding the pid of the
# server. Claims are made one at a time under a flock, so a stale lock (its process gone) can
# be removed without taking a claim that another start makes at that moment. A number whose
# socket exists without a lock belongs to a server that keeps none, and is skipped as well.

XVFB_GUARD=/tmp/.vellumcraft-xvfb.guard

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
    done
}

# Prints a display number whose lock file this shell has just created; returns 1 when none is
# free. Numbers in <first>..999 are tried in order: claim_display <first>
claim_display() {
    local n lock holder guard status=1
    [ -e "$XVFB_GUARD" ] || : >>"$XVFB_GUARD"
    exec {guard}<"$XVFB_GUARD" || return 1  # read-only: any user may take the flock
    if flock -w 60 "$guard"; then
        for ((n = $1; n < 1000; n++)); do
            lock="/tmp/.X$n-lock"
            if [ -e "$lock" ] || [ -L "$lock" ]; then
                holder=$(tr -dc 0-9 <"$lock" 2>/dev/null)
                [ -n "$holder" ] && [ -d "/proc/$holder" ] && continue
                rm -f "$lock" 2>/dev/null || continue
            fi
            [ -e "/tmp/.X11-unix/X$n" ] && continue
            grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
            if (set -o noclobber; printf '%10d\n' "$$" >"$lock") 2>/dev/null; then
                echo "$n"
                status=0
                break
            fi
        done
    fi
    exec {guard}>&-
    return $status
}

start_xvfb() {
    local screen="$1" log="$2" fifo number="" first=20 n
    need_tools Xvfb xdotool flock
    trap stop_xvfb EXIT
    # A server that cannot listen on its number (taken by one that honours no lock) gives the
    # number back; the next one is tried.
    for _ in 1 2 3 4 5; do
        n=$(claim_display "$first") || { echo "FAIL: no free X display number"; exit 1; }
        XVFB_LOCK="/tmp/.X$n-lock"
        fifo="$(mktemp -u "${TMPDIR:-/tmp}/xvfb-displayfd.XXXXXX")"
        mkfifo "$fifo" || { echo "FAIL: cannot make $fifo"; exit 1; }
        # -nolock: the lock is this script's; -displayfd tells when the server listens.
        Xvfb ":$n" -nolock -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >"$log" 2>&1 &
        XVFB_PID=$!
        XVFB_SHELL=$BASHPID
        XVFB_START=$(child_start "$XVFB_PID" "$XVFB_SHELL")
        # The lock names the server from now on (replaced whole: a claim reads it at any time).
        printf '%10d\n' "$XVFB_PID" >"$XVFB_LOCK.$$" && mv -f "$XVFB_LOCK.$$" "$XVFB_LOCK"
        number=""
        read -r -t 30 number <"$fifo" || true
        rm -f "$fifo"
        if [ "$number" = "$n" ]; then
            export DISPLAY=":$n"
            unset XAUTHORITY
            return 0
        fi
        stop_xvfb
        first=$((n + 1))
    done
    echo "FAIL: Xvfb did not start"
    cat "$log"
    exit 1
}

# The server resets when its last client leaves, and a client that connects just then is
# turned away ("could not connect to display"). x_hold connects a client of its own (trying
# again until the server takes it) and keeps it until x_release, so a program started between
# the two always connects; release once the program has shown a window or ended. Kept no longer
# than that, so a program's quit still resets the server as the scripts expect (focus and all).
x_hold() {
    local f me=$BASHPID old="${X_HOLD_PID:-}" oldStart="${X_HOLD_START:-}"
    [ "${X_HOLD_SHELL:-$me}" = "$me" ] || { old=""; oldStart=""; }  # a subshell's copy
    X_HOLD_SHELL=$me
    f="$(mktemp "${TMPDIR:-/tmp}/xhold.XXXXXX")"
    for _ in $(seq 1 100); do
        xdotool getdisplaygeometry sleep 120 >"$f" 2>/dev/null &
        X_HOLD_PID=$!
        X_HOLD_START=$(child_start "$X_HOLD_PID" "$me")
        while [ ! -s "$f" ] && kill -0 "$X_HOLD_PID" 2>/dev/null; do sleep 0.02; done
        if [ -s "$f" ]; then
            rm -f "$f"
            end_child "$old" "$oldStart"
            return 0
        fi
        wait "$X_HOLD_PID" 2>/dev/null
        X_HOLD_PID=""
        sleep 0.05
    done
    rm -f "$f"
    X_HOLD_PID="$old"
    X_HOLD_START="$oldStart"
    echo "X server $DISPLAY: a client could not connect for 5 s or more"
    return 1
}

# Releases the hold of this shell. A subshell (a $(...) around e2e_wait_window) releases
# nothing: its copy of X_HOLD_PID would stay set in the shell that made the hold, and that
# shell's own release would later end whatever process had taken the number by then.
x_release() {
    [ -n "${X_HOLD_PID:-}" ] || return 0
    [ "${X_HOLD_SHELL:-}" = "$BASHPID" ] || return 0
    end_child "$X_HOLD_PID" "${X_HOLD_START:-}"
    X_HOLD_PID=""
    X_HOLD_START=""
}

stop_xvfb() {
    x_release
    [ "${XVFB_SHELL:-}" = "$BASHPID" ] || return 0
    end_child "${XVFB_PID:-}" "${XVFB_START:-}"
    XVFB_PID=""
    XVFB_START=""
    # The number is given back only once its server is gone.
    [ -n "${XVFB_LOCK:-}" ] && rm -f "$XVFB_LOCK"
    XVFB_LOCK=""
}

# Prints the start time of process <pid> when it is a child of the shell <shell pid>; prints
# nothing otherwise (gone, or another process's). A pid with its start time names one process
# for good, where a pid alone may be taken again once its process has been waited for.
child_start() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # Fields after the command name: 3 state, 4 parent, ..., 22 start time.
    # shellcheck disable=SC2086  # split on purpose
    set -- ${stat##*) } "$2"
    [ "$2" = "${!#}" ] && echo "${20}"
    return 0
}

# Ends and waits for process <pid> of this shell, only while it is the child started at
# <start>: end_child <pid> <start>
end_child() {
    local me=$BASHPID
    [ -n "$1" ] && [ -n "$2" ] || return 0
    [ "$(child_start "$1" "$me")" = "$2" ] || return 0
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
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
