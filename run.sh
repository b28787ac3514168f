#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display it runs the
# command-line program instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/gui/nimbel "$@"
fi
echo "No display found: running the command-line program instead."
exec build/src/cli/nimbel-cli "$@"
