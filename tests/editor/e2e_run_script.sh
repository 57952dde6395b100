#!/usr/bin/env bash
# ./run.sh as a user calls it, under Xvfb: from another folder with a relative document path,
# it says what it builds, builds only the editor and the combining tool (cmake is a recording
# stand-in here), and the editor opens the document the path means in the caller's folder.
# usage: e2e_run_script.sh <vellumcraft executable> <output folder>
# Exits 77 (skipped) when the program is not the one run.sh builds.
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=../support/e2e_app.sh
. "$(dirname "$0")/../support/e2e_app.sh"
need_tools xdotool python3
if [ "$exe" != "$root/build/editor/vellumcraft" ]; then
    echo "SKIP: run.sh starts $root/build/editor/vellumcraft, this build is elsewhere"
    exit 77  # CTest counts the run as skipped (SKIP_RETURN_CODE)
fi
e2e_fresh_out run caller bin
chmod 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run"
pid=""

# A one-layer document in the caller's folder.
python3 - "$out/caller/here.mpvf" <<'PY' || e2e_fail "fixture"
import struct, sys, zlib
w = h = 32
raw = b"".join(b"\x00" + bytes((0, 128, 255, 255)) * w for _ in range(h))
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
rec = struct.pack("<iiiii", 0, 50, 50, 40, h) + struct.pack("<fffff", 1.0, 0, 0, w, h)
rec += struct.pack("<i", w) + struct.pack("<ffff", 0, 0, w, h) + struct.pack("<ihhii", 0, -1, 0, 0, len(png))
head = b"mpvf " + struct.pack("<h", 8) + b"Vellumcraft" + struct.pack("<iiIi", w, h, 0, 1)
open(sys.argv[1], "wb").write(head + rec + png + b"\x00")
PY
# cmake stands in: it records its arguments and builds nothing.
cat >"$out/bin/cmake" <<SH
#!/bin/sh
echo "cmake \$*" >>"$out/cmake.calls"
SH
chmod +x "$out/bin/cmake"

x_hold
(cd "$out/caller" && PATH="$out/bin:$PATH" exec "$root/run.sh" here.mpvf) >"$out/run.log" 2>&1 &
pid=$!
wid=$(e2e_wait_window "^Marwenly Vellumcraft - here.mpvf\$") || e2e_fail "the relative path did not open the caller's document"
x_release
xdotool search --onlyvisible --name "Invalid File" >/dev/null 2>&1 && e2e_fail "a message box is up"
# One line says what happens before the build; the build names the two programs only.
head -1 "$out/run.log" | grep -q "^Building the editor and the icon combining tool" || e2e_fail "no line before the build"
grep -q -- "--build $root/build --target vellumcraft iconcombine_app\$" "$out/cmake.calls" || e2e_fail "build call: $(cat "$out/cmake.calls")"
[ "$(grep -c -- "--build" "$out/cmake.calls")" -eq 1 ] || e2e_fail "more than one build"
e2e_stop_app
echo "PASS"
