# shellcheck shell=bash
# Sourced by scripts/run-on-vnc and its tests: a screen of its own inside a VNC server.
#
# start_vnc_screen starts the server on the first free port from 5900, listening on this machine
# only, and sets DISPLAY, XAUTHORITY, vnc_port and vnc_password. Anyone who reaches the editor can
# read and overwrite the user's files through its file dialogs, so both doors are locked for this
# run alone: the VNC port asks a password, and the X display behind it takes only clients that
# show the cookie in XAUTHORITY, a file only its owner can read. Without the cookie the display's
# socket, which the X server makes writable by all, would let any account on the machine in. It
# listens on that socket file alone: not on TCP, nor on Linux's abstract socket, which no file
# permission can guard. A
# small window manager gives the windows their titles, lets them be moved, and hands the focus to
# each new window. Qt's own vnc platform can neither be held to one address nor ask a password.
#
# The server and the window manager run in a session of their own, so that Ctrl+C in the terminal,
# or the terminal going away, reaches only what the caller chooses to pass it to; otherwise the
# server would end at once and take the editor's unsaved text with it.
#
# stop_vnc_screen ends both and removes the password and the cookie. Argument of start_vnc_screen:
# the file that gets the server's messages.
# shellcheck source=SCRIPTDIR/x-server.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-server.sh"

vnc_folder=
window_manager_pid=

start_vnc_screen() {
  local log=$1
  vnc_port=5900
  while (exec 3<>"/dev/tcp/127.0.0.1/$vnc_port") 2>/dev/null; do vnc_port=$((vnc_port + 1)); done
  # mktemp makes the folder for its owner alone, and the files in it are made so too.
  vnc_folder=$(mktemp -d)
  local password_file=$vnc_folder/passwd cookie
  export XAUTHORITY=$vnc_folder/Xauthority
  (umask 077 && touch "$password_file" "$XAUTHORITY")
  # Eight characters, the most a VNC password holds.
  vnc_password=$(head -c 6 /dev/urandom | base64 | tr '+/' 'xy')
  vncpasswd -f <<<"$vnc_password" >"$password_file"
  cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  # The server takes every cookie in the file whatever display it names, and the display is known
  # only once the server runs; the entry for that display, which clients look up, follows.
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
  # In a subshell that is no process group leader setsid starts the new session without forking,
  # so start_x_server still learns the server's own process id.
  start_x_server setsid Xvnc -geometry 1024x768 -depth 24 -nolisten tcp -nolisten local -localhost \
    -interface 127.0.0.1 -rfbport "$vnc_port" -SecurityTypes VncAuth -PasswordFile "$password_file" \
    -auth "$XAUTHORITY" 2>"$log" || return 1
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
  setsid matchbox-window-manager -use_titlebar yes -use_dialog_mode free 2>>"$log" &
  window_manager_pid=$!
}

# Waits until both have ended, so that nothing of the screen outlives the caller.
stop_vnc_screen() {
  local pid
  for pid in $window_manager_pid ${x_server_pid:-}; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  [ -z "$vnc_folder" ] || rm -rf "$vnc_folder"
}
