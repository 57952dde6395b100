#!/usr/bin/env bash
# Start-up as the user sees it, under Xvfb: the time from starting a program to its first paint,
# for a bare Qt window and for the editor's start-up card and main window, interleaved runs,
# medians printed. The editor writes its paint times when VELLUMCRAFT_TRACE_STARTUP is set.
#   bench/startup.sh [<build folder>, build] [<runs>, 9]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
runs="${2:-9}"
editor="$build/editor/vellumcraft"
bare="$build/bench/startup_bare_window"
for p in "$editor" "$bare"; do [ -x "$p" ] || { echo "not built: $p"; exit 1; }; done
. "$here/../tests/support/xvfb.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/vc-startup.XXXXXX")"
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work" VELLUMCRAFT_CONFIG_DIR="$work/config" VELLUMCRAFT_TRACE_STARTUP=1
start_xvfb 1280x1024x24 "$work/xvfb.log"
trap 'stop_xvfb; rm -rf "$work"' EXIT

# run <log> <lines wanted> <program>: starts the program, waits for the lines, ends it and prints
# the start time (ms).
run() {
    local log="$1" want="$2" t0 pid
    shift 2
    : >"$log"
    t0=$(date +%s%3N)
    "$@" 2>"$log" >/dev/null &
    pid=$!
    for _ in $(seq 1 200); do
        [ "$(grep -c ' painted ' "$log")" -ge "$want" ] && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$t0"
}
at() { awk -v n="$1" '$1 == n && $2 == "painted" { print $3; exit }' "$2"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

: >"$work/bare.ms"; : >"$work/splash.ms"; : >"$work/main.ms"; : >"$work/gap.ms"
for i in $(seq 1 "$runs"); do
    t0=$(run "$work/bare.log" 1 "$bare")
    b=$(at bare "$work/bare.log")
    t1=$(run "$work/editor.log" 2 "$editor")
    s=$(at splash "$work/editor.log")
    m=$(at main "$work/editor.log")
    [ -n "$b" ] && [ -n "$s" ] && [ -n "$m" ] || { echo "run $i: a paint is missing"; cat "$work"/*.log; exit 1; }
    echo $((b - t0)) >>"$work/bare.ms"
    echo $((s - t1)) >>"$work/splash.ms"
    echo $((m - t1)) >>"$work/main.ms"
    echo $((m - s)) >>"$work/gap.ms"
done
B=$(median <"$work/bare.ms"); S=$(median <"$work/splash.ms"); M=$(median <"$work/main.ms"); G=$(median <"$work/gap.ms")
echo "medians of $runs runs (ms from start):"
echo "  bare Qt window painted      $B"
echo "  start-up card painted       $S  ($(awk -v s="$S" -v b="$B" 'BEGIN { printf "%.2f", s / b }') x the bare window; goal <= 1.5 x)"
echo "  main window painted         $M"
echo "  card to main window         $G  (goal: the card's 1010 ms, not later)"
