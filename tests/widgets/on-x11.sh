#!/usr/bin/env bash
# Runs a widget test executable on X11 in a private Xvfb server rather than on Qt's offscreen
# platform, for what only a desktop's own platform integration gives, such as its dialog button
# order. Arguments: the executable and its arguments; the environment names the desktop.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/x-server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-server.sh"

start_x_server Xvfb -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null || {
  echo "Xvfb did not start" >&2
  exit 1
}
trap stop_x_server EXIT
QT_QPA_PLATFORM=xcb "$@"
