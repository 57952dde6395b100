#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vc_install_missing
vc_build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
# libFuzzer targets: built with clang and run for a few seconds each (VC_SKIP_FUZZ=1 skips).
[ -n "${VC_SKIP_FUZZ:-}" ] || (cd .. && ./fuzz/ci.sh)
