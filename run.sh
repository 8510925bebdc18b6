#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-deps "${build_packages[@]}"
cmake --preset normal >/dev/null
cmake --build build -j"$(nproc)" --target nuruka
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/nuruka
fi

# Without a desktop the editor gets a screen of its own inside a VNC server that asks a password.
scripts/install-deps "${no_display_packages[@]}"
exec scripts/run-on-vnc build/nuruka
