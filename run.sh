#!/usr/bin/env bash
# Installs what is missing, builds the editor and the icon combining tool into build/ and starts
# the editor. Paths given as arguments mean what they mean in the caller's folder.
set -euo pipefail
source "$(dirname "$0")/scripts/deps.sh"
vc_install_missing
echo "Building the editor and the icon combining tool into $VC_ROOT/build (the tests and benchmarks are built by ./test.sh), then starting the editor."
vc_build vellumcraft iconcombine_app
exec "$VC_ROOT/build/editor/vellumcraft" "$@"
