#!/usr/bin/env bash
# End to end under Xvfb: the real program starts, shows its main window, is closed with
# File/Exit (Ctrl+Q) and leaves its settings behind; a second start restores them and a
# resized window is stored with its new size.
# usage: e2e_mainwindow.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out/config"
export VELLUMCRAFT_CONFIG_DIR="$out/config"
mkdir -p -m 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run"  # our own single-instance socket, not the session's
conf="$out/config/Vellumcraft.conf"
fail() { echo "FAIL: $*"; exit 1; }

run_once() {  # $1 screenshot name, $2 optional "W H" to resize to before closing
    "$exe" >"$out/$1.log" 2>&1 &
    local pid=$! wid=""
    for _ in $(seq 1 100); do
        wid=$(xdotool search --onlyvisible --name "Marwenly Vellumcraft" 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { kill "$pid" 2>/dev/null; fail "no main window"; }
    sleep 1
    if [ -n "${2:-}" ]; then
        # shellcheck disable=SC2086
        xdotool windowsize "$wid" $2
        sleep 1
    fi
    import -window root "$out/$1.png" || fail "screenshot"
    xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" ctrl+q
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fail "window did not close"; fi
    wait "$pid" || fail "program ended with an error"
}

value() { grep -E "\\\\$1=" "$conf" | head -1 | sed 's/.*=//; s/"//g'; }

run_once first
[ -s "$out/first.png" ] || fail "empty screenshot"
# Something other than the black root was drawn.
mean=$(convert "$out/first.png" -colorspace Gray -format "%[fx:mean]" info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.2) }' || fail "screenshot is dark ($mean)"
[ -f "$conf" ] || fail "no settings file"
for name in MainLeft MainTop MainWidth MainHeight MainState isQuick TipsControl CtlTitle1 CtlTitle2 CtlTitle3 \
    CtlTitle5 CtlTitle6 CtlScroll22 CtlScroll23 ForeColor0 ForeColor1; do
    grep -q "\\\\$name=" "$conf" || fail "setting $name not written"
done
[ "$(value MainState)" = "0" ] || fail "MainState $(value MainState)"
[ "$(value ForeColor0)" = "0,0,0,0" ] || fail "ForeColor0 $(value ForeColor0)"
[ "$(value MainWidth)" -ge 12495 ] || fail "MainWidth $(value MainWidth) below the minimum"

run_once second "1100 800"
[ "$(value MainWidth)" = "16500" ] || fail "resized width stored as $(value MainWidth)"
[ "$(value MainHeight)" = "12000" ] || fail "resized height stored as $(value MainHeight)"
echo "OK"
