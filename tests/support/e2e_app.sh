# Running the program in the end-to-end scripts (source this file). The scripts set exe (the
# program) and out (their output folder); e2e_start_app sets pid and wid, the program and its
# main window. Every program log is a *.log file directly in the output folder.

# need_tools <tool>... fails loudly unless every named tool is installed.
# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# An empty output folder with the program's settings folder and the named subfolders; conf is
# the settings file: e2e_fresh_out [<subfolder>...]
# shellcheck disable=SC2120  # the subfolders are optional
e2e_fresh_out() {
    local sub
    rm -rf "$out"
    mkdir -p "$out/config" || { echo "FAIL: cannot make $out"; exit 1; }
    for sub in "$@"; do mkdir -p "$out/$sub" || { echo "FAIL: cannot make $out/$sub"; exit 1; }; done
    export VELLUMCRAFT_CONFIG_DIR="$out/config"
    conf="$out/config/Vellumcraft.conf"
}

# Writes the settings file from standard input (before the program starts).
e2e_settings() { cat >"$conf" || { echo "FAIL: cannot write $conf"; exit 1; }; }

# Prints the failure, keeps a screenshot, ends the program and prints its logs, then exits.
# E2E_WHERE, when set, follows "FAIL" (e.g. " (step 3)").
e2e_fail() {
    local l
    echo "FAIL${E2E_WHERE:-}: $*"
    import -window root "$out/failure.png" 2>/dev/null
    x_release
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    for l in "$out"/*.log; do [ -f "$l" ] && { echo "---- $l"; cat "$l"; }; done
    exit 1
}

# Waits for a visible window whose name matches the pattern and prints its id; returns 1 after
# <tenths> tenths of a second (generous: a loaded machine is slow, never a reason to fail):
# e2e_wait_window <pattern> [<tenths>, 300]
# Called as $(...) it runs in a subshell, which cannot release a hold: the caller releases.
e2e_wait_window() {
    local w=""
    for _ in $(seq 1 "${2:-300}"); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits until no visible window's name matches the pattern; returns 1 if one stays for
# <tenths> tenths of a second: e2e_wait_gone <pattern> [<tenths>, 300]
e2e_wait_gone() {
    for _ in $(seq 1 "${2:-300}"); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Starts the program with its output appended to <log>, sets pid, and waits for the main window
# (sets wid); fails without one: e2e_start_app <log> [<argument>...]
e2e_start_app() {
    local log="$1"
    shift
    x_hold
    "$exe" "$@" >>"$log" 2>&1 &
    pid=$!
    wid=$(e2e_wait_window "^Marwenly Vellumcraft") && { x_release; return 0; }
    e2e_fail "no main window"
}

# Ctrl+Q to the focused main window.
e2e_quit_key() {
    xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" ctrl+q
}

# Waits up to 5 s for the program to end; fails unless it ended, with status 0.
e2e_wait_exit() {
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && e2e_fail "the window did not close"
    wait "$pid" || { pid=""; e2e_fail "the program ended with an error"; }
    pid=""
}

# Ctrl+Q, no question, and the program ends with status 0.
e2e_stop_app() {
    e2e_quit_key
    e2e_wait_exit
}
