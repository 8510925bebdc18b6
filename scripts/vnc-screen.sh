# shellcheck shell=bash
# Sourced by run.sh when there is no desktop: a screen of its own inside a VNC server.
#
# start_vnc_screen starts the server on the first free port from 5900, listening on this machine
# only, and sets DISPLAY, vnc_port and vnc_password. The password is made for this run: anyone who
# reaches the editor can read and overwrite the user's files through its file dialogs, and other
# accounts on the machine can reach a local port too. A small window manager gives the windows their
# titles, lets them be moved, and hands the focus to each new window. Qt's own vnc platform can
# neither be held to one address nor ask a password.
# stop_vnc_screen ends both and removes the password file. Argument of start_vnc_screen: the file
# that gets the server's messages.
# shellcheck source=SCRIPTDIR/x-server.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-server.sh"

vnc_password_file=
window_manager_pid=

start_vnc_screen() {
  local log=$1
  vnc_port=5900
  while (exec 3<>"/dev/tcp/127.0.0.1/$vnc_port") 2>/dev/null; do vnc_port=$((vnc_port + 1)); done
  # Eight characters, the most a VNC password holds.
  vnc_password=$(head -c 6 /dev/urandom | base64 | tr '+/' 'xy')
  vnc_password_file=$(mktemp)
  vncpasswd -f <<<"$vnc_password" >"$vnc_password_file"
  start_x_server Xvnc -geometry 1024x768 -depth 24 -nolisten tcp -localhost -interface 127.0.0.1 \
    -rfbport "$vnc_port" -SecurityTypes VncAuth -PasswordFile "$vnc_password_file" 2>"$log" ||
    return 1
  matchbox-window-manager -use_titlebar yes -use_dialog_mode free 2>>"$log" &
  window_manager_pid=$!
}

stop_vnc_screen() {
  [ -z "$window_manager_pid" ] || kill "$window_manager_pid" 2>/dev/null || true
  [ -z "${x_server_pid:-}" ] || kill "$x_server_pid" 2>/dev/null || true
  [ -z "$vnc_password_file" ] || rm -f "$vnc_password_file"
}
