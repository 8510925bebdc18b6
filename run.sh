#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install-deps "${build_packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target nuruka
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/nuruka
fi

# Without a desktop the editor gets a screen of its own inside a VNC server. The server asks no
# password, so it takes connections from this machine only; Qt's own vnc platform cannot be held
# to one address and would offer the editor, and every file it may write, to the whole network.
scripts/install-deps "${no_display_packages[@]}"
port=5900
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
source scripts/x-server.sh
trap 'kill "${x_server_pid:-}" 2>/dev/null || true' EXIT
start_x_server Xvnc -geometry 1024x768 -depth 24 -nolisten tcp -localhost -interface 127.0.0.1 \
  -rfbport "$port" -SecurityTypes None 2>build/vnc.log \
  || { echo "The VNC server did not start; see build/vnc.log." >&2; exit 1; }
echo "No display: ヌルカ is on VNC at 127.0.0.1:$port (connect with a VNC viewer)"
QT_QPA_PLATFORM=xcb build/nuruka
