#!/usr/bin/env bash
# End to end under Xvfb: the real program makes a 48 x 30 page with File, New and exports it
# through File, Export and the real save dialog as ICO, GIF and PNG. An existing target is
# kept byte for byte when the overwrite question or the GIF optimizer is cancelled and is
# replaced after OK. The files are checked with icotool and identify.
# usage: e2e_export.sh <vellumcraft executable> <output folder>
set -u
exe="$1"
out="$2"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool import identify icotool convert cmp
e2e_fresh_out files
files="$out/files"
log="$out/program.log"
pid=""

# Waits for a visible window whose name matches $1 and prints its id.
wait_window() {
    e2e_wait_window "$1" || return 1
    # A window just mapped may not take keys yet.
    sleep 0.5
}

# Runs the command until it succeeds (a file written), for up to 30 s.
wait_until() {
    for _ in $(seq 1 300); do
        "$@" && return 0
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
    dlg=$(wait_window "^Open File...$") || e2e_fail "no save dialog for item $1"
    # The name box completes as it is typed; a Return that its pop-up takes leaves the dialog
    # open. So: the whole name typed over whatever the box holds, Return, and the same again
    # while the dialog stays.
    local try
    for try in 1 2 3 4 5; do
        xdotool windowfocus --sync "$dlg"
        xdotool key ctrl+a
        xdotool type --delay 10 "$2"
        xdotool key Return
        e2e_wait_gone "^Open File...$" $((20 * try)) && break
        [ "$try" = 5 ] && e2e_fail "save dialog did not close"
    done
}

# Answers the overwrite question: ok or cancel.
answer_overwrite() {
    local box
    box=$(wait_window "^Warning$") || e2e_fail "no overwrite question"
    xdotool windowfocus --sync "$box"
    if [ "$1" = ok ]; then xdotool key shift+Tab space; else xdotool key Escape; fi
    e2e_wait_gone "^Warning$" || e2e_fail "overwrite question stayed open"
    sleep 0.5
}

# Answers the GIF optimizer: ok (its default button) or cancel.
answer_optimizer() {
    local box
    box=$(wait_window "^GIF Transparency Optimizer$") || e2e_fail "no GIF optimizer"
    import -window root "$out/optimizer.png"
    xdotool windowfocus --sync "$box"
    if [ "$1" = ok ]; then xdotool key Return; else xdotool key Escape; fi
    e2e_wait_gone "^GIF Transparency Optimizer$" || e2e_fail "GIF optimizer stayed open"
    sleep 0.5
}

e2e_start_app "$log"
sleep 1.5

# File, New: a 48 x 30 page.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+n
page=$(wait_window "^New...$") || e2e_fail "no page dialog"
xdotool windowfocus --sync "$page"
xdotool type 48
xdotool key Tab
xdotool type 30
xdotool key Return
e2e_wait_gone "^New...$" || e2e_fail "page dialog stayed open"
sleep 1
title=$(xdotool getwindowname "$wid")

# ICO: four sizes, the page fitted into each.
ico="$files/blank.ico"
export_as 1 "$ico"
wait_until test -s "$ico" || e2e_fail "no icon written"
icotool -l "$ico" >"$out/icotool.txt" 2>"$out/icotool.err" || e2e_fail "icotool cannot read the icon"
[ -s "$out/icotool.err" ] && e2e_fail "icotool warns: $(cat "$out/icotool.err")"
for s in 48 32 24 16; do
    grep -q -- "--width=$s --height=$s --bit-depth=32" "$out/icotool.txt" || e2e_fail "icon lacks size $s"
done
[ "$(wc -l <"$out/icotool.txt")" -eq 4 ] || e2e_fail "icon holds $(wc -l <"$out/icotool.txt") images"
[ "$(identify "$ico" | wc -l)" -eq 4 ] || e2e_fail "identify reads $(identify "$ico" | wc -l) images"

# The same target again: Cancel keeps it, OK replaces it (here with the same content).
cp "$ico" "$out/ico.before"
export_as 1 "$ico"
answer_overwrite cancel
cmp -s "$ico" "$out/ico.before" || e2e_fail "cancelled overwrite changed the icon"
printf 'not an icon' >"$ico"
export_as 1 "$ico"
answer_overwrite ok
wait_until icotool -l "$ico" >/dev/null 2>&1 || e2e_fail "confirmed overwrite did not write an icon"

# GIF of a page without colour: the optimizer opens; Cancel writes nothing, OK writes it.
gif="$files/blank.gif"
export_as 3 "$gif"
answer_optimizer cancel
[ -e "$gif" ] && e2e_fail "cancelled optimizer wrote a GIF"
export_as 3 "$gif"
answer_optimizer ok
wait_until test -s "$gif" || e2e_fail "no GIF written"
[ "$(identify -format '%m %w %h' "$gif")" = "GIF 48 30" ] || e2e_fail "GIF is $(identify -format '%m %w %h' "$gif")"
# The empty page is all transparent.
alpha=$(convert "$gif" -alpha extract -format '%[fx:maxima]' info:)
[ "$alpha" = "0" ] || e2e_fail "GIF page not transparent (alpha max $alpha)"

# Over an existing GIF: Cancel at the question ends it before the optimizer; Cancel in the
# optimizer keeps the old file too.
cp "$gif" "$out/gif.before"
export_as 3 "$gif"
answer_overwrite cancel
sleep 0.5
xdotool search --onlyvisible --name "^GIF Transparency Optimizer$" >/dev/null 2>&1 && e2e_fail "optimizer opened after Cancel"
cmp -s "$gif" "$out/gif.before" || e2e_fail "cancelled overwrite changed the GIF"
export_as 3 "$gif"
answer_overwrite ok
answer_optimizer cancel
cmp -s "$gif" "$out/gif.before" || e2e_fail "cancelled optimizer changed the GIF"

# PNG, typed without an extension: written under exactly that name.
png="$files/page"
export_as 2 "$png"
wait_until test -s "$png" || e2e_fail "no PNG written"
[ "$(identify -format '%m %w %h' "$png")" = "PNG 48 30" ] || e2e_fail "PNG is $(identify -format '%m %w %h' "$png" 2>&1)"
[ -e "$png.png" ] && e2e_fail "an extension was added"
ls "$files" >"$out/files.txt"
[ "$(wc -l <"$out/files.txt")" -eq 3 ] || e2e_fail "unexpected files: $(tr '\n' ' ' <"$out/files.txt")"

# The caption is untouched.
[ "$(xdotool getwindowname "$wid")" = "$title" ] || e2e_fail "caption changed to $(xdotool getwindowname "$wid")"
import -window root "$out/final.png"
xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
# The new page's blank layer is an unsaved change: answer No to the save question.
prompt=$(wait_window "^Vellumcraft$") || e2e_fail "no save question at close"
xdotool windowfocus --sync "$prompt"
xdotool key Tab space
e2e_wait_exit
echo "OK"
