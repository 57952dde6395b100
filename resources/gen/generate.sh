#!/usr/bin/env bash
# Rebuilds the toolbar artwork in resources/toolbar (commit the result).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${TMPDIR:-/tmp}/vc-artwork-build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/vc_artwork" "$here/../toolbar"
