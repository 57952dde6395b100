#!/usr/bin/env bash
# End to end under Xvfb: the real program makes a 48 x 30 page with File, New and exports it
# through File, Export and the real save dialog as ICO, GIF and PNG. An existing target is
# kept byte for byte when the overwrite question or the GIF optimizer is cancelled and is
# replaced after OK. The files are checked with icotool and identify.
# usage: e2e_export.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out/config" "$out/files"
export VELLUMCRAFT_CONFIG_DIR="$out/config"
files="$out/files"
log="$out/program.log"
pid=""

for tool in xdotool import identify icotool convert cmp; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

fail() {
    echo "FAIL: $*"
    import -window root "$out/failure.png" 2>/dev/null
    echo "---- program log ----"
    cat "$log" 2>/dev/null
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# Waits for a visible window whose name matches $1 and prints its id.
wait_window() {
    local w=""
    for _ in $(seq 1 100); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        # A window just mapped may not take keys yet.
        [ -n "$w" ] && { sleep 0.5; echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits until no visible window matches $1.
wait_gone() {
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# File, Export..., item $1 (1 = ICO ... 5 = BMP) with the keyboard, then the save dialog gets $2.
export_as() {
    xdotool windowfocus --sync "$wid"
    xdotool mousemove --window "$wid" 18 8 click 1
    sleep 0.5
    # New, Open, Save, Save As..., Import..., Export... (disabled items are skipped)
    xdotool key Down Down Down Down Down Down Right
    sleep 0.3
    for _ in $(seq 2 "$1"); do xdotool key Down; done
    xdotool key Return
    local dlg
    dlg=$(wait_window "^Open File...$") || fail "no save dialog for item $1"
    xdotool windowfocus --sync "$dlg"
    xdotool type --delay 10 "$2"
    xdotool key Return
    wait_gone "^Open File...$" || fail "save dialog did not close"
    sleep 0.5
}

# Answers the overwrite question: ok or cancel.
answer_overwrite() {
    local box
    box=$(wait_window "^Warning$") || fail "no overwrite question"
    xdotool windowfocus --sync "$box"
    if [ "$1" = ok ]; then xdotool key shift+Tab space; else xdotool key Escape; fi
    wait_gone "^Warning$" || fail "overwrite question stayed open"
    sleep 0.5
}

# Answers the GIF optimizer: ok (its default button) or cancel.
answer_optimizer() {
    local box
    box=$(wait_window "^GIF Transparency Optimizer$") || fail "no GIF optimizer"
    import -window root "$out/optimizer.png"
    xdotool windowfocus --sync "$box"
    if [ "$1" = ok ]; then xdotool key Return; else xdotool key Escape; fi
    wait_gone "^GIF Transparency Optimizer$" || fail "GIF optimizer stayed open"
    sleep 0.5
}

"$exe" >"$log" 2>&1 &
pid=$!
wid=$(wait_window "Marwenly Vellumcraft") || fail "no main window"
sleep 1

# File, New: a 48 x 30 page.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+n
page=$(wait_window "^New...$") || fail "no page dialog"
xdotool windowfocus --sync "$page"
xdotool type 48
xdotool key Tab
xdotool type 30
xdotool key Return
wait_gone "^New...$" || fail "page dialog stayed open"
sleep 1
title=$(xdotool getwindowname "$wid")

# ICO: four sizes, the page fitted into each.
ico="$files/blank.ico"
export_as 1 "$ico"
[ -s "$ico" ] || fail "no icon written"
icotool -l "$ico" >"$out/icotool.txt" 2>"$out/icotool.err" || fail "icotool cannot read the icon"
[ -s "$out/icotool.err" ] && fail "icotool warns: $(cat "$out/icotool.err")"
for s in 48 32 24 16; do
    grep -q -- "--width=$s --height=$s --bit-depth=32" "$out/icotool.txt" || fail "icon lacks size $s"
done
[ "$(wc -l <"$out/icotool.txt")" -eq 4 ] || fail "icon holds $(wc -l <"$out/icotool.txt") images"
[ "$(identify "$ico" | wc -l)" -eq 4 ] || fail "identify reads $(identify "$ico" | wc -l) images"

# The same target again: Cancel keeps it, OK replaces it (here with the same content).
cp "$ico" "$out/ico.before"
export_as 1 "$ico"
answer_overwrite cancel
cmp -s "$ico" "$out/ico.before" || fail "cancelled overwrite changed the icon"
printf 'not an icon' >"$ico"
export_as 1 "$ico"
answer_overwrite ok
icotool -l "$ico" >/dev/null 2>&1 || fail "confirmed overwrite did not write an icon"

# GIF of a page without colour: the optimizer opens; Cancel writes nothing, OK writes it.
gif="$files/blank.gif"
export_as 3 "$gif"
answer_optimizer cancel
[ -e "$gif" ] && fail "cancelled optimizer wrote a GIF"
export_as 3 "$gif"
answer_optimizer ok
[ -s "$gif" ] || fail "no GIF written"
[ "$(identify -format '%m %w %h' "$gif")" = "GIF 48 30" ] || fail "GIF is $(identify -format '%m %w %h' "$gif")"
# The empty page is all transparent.
alpha=$(convert "$gif" -alpha extract -format '%[fx:maxima]' info:)
[ "$alpha" = "0" ] || fail "GIF page not transparent (alpha max $alpha)"

# Over an existing GIF: Cancel at the question ends it before the optimizer; Cancel in the
# optimizer keeps the old file too.
cp "$gif" "$out/gif.before"
export_as 3 "$gif"
answer_overwrite cancel
sleep 0.5
xdotool search --onlyvisible --name "^GIF Transparency Optimizer$" >/dev/null 2>&1 && fail "optimizer opened after Cancel"
cmp -s "$gif" "$out/gif.before" || fail "cancelled overwrite changed the GIF"
export_as 3 "$gif"
answer_overwrite ok
answer_optimizer cancel
cmp -s "$gif" "$out/gif.before" || fail "cancelled optimizer changed the GIF"

# PNG, typed without an extension: written under exactly that name.
png="$files/page"
export_as 2 "$png"
[ "$(identify -format '%m %w %h' "$png")" = "PNG 48 30" ] || fail "PNG is $(identify -format '%m %w %h' "$png" 2>&1)"
[ -e "$png.png" ] && fail "an extension was added"
ls "$files" >"$out/files.txt"
[ "$(wc -l <"$out/files.txt")" -eq 3 ] || fail "unexpected files: $(tr '\n' ' ' <"$out/files.txt")"

# The caption is untouched.
[ "$(xdotool getwindowname "$wid")" = "$title" ] || fail "caption changed to $(xdotool getwindowname "$wid")"
import -window root "$out/final.png"
xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
# The new page's blank layer is an unsaved change: answer No to the save question.
prompt=$(wait_window "^Vellumcraft$") || fail "no save question at close"
xdotool windowfocus --sync "$prompt"
xdotool key Tab space
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "window did not close"
wait "$pid" || fail "program ended with an error"
pid=""
echo "OK"
