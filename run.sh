#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vc_install_missing
vc_build
if [ -x build/editor/vellumcraft ]; then
  exec build/editor/vellumcraft "$@"
else
  echo "The editor window is not built yet: the libraries and tests are (run ./test.sh)."
fi
