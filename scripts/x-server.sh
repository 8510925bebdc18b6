# Sourced by the scripts that need an X server of their own.
#
# start_x_server SERVER [ARGUMENT...] starts the server on a free display and sets x_server_pid and
# DISPLAY once it accepts connections; it returns non-zero when the server never reports its
# display. The subshell prints its own pid and then becomes the server, so that line always comes
# before the display number the server writes when ready.
start_x_server() {
  exec 3< <(echo "$BASHPID"; exec "$@" -displayfd 1)
  read -r x_server_pid <&3
  local display
  read -r display <&3 || return 1
  export DISPLAY=:$display
}

# stop_x_server ends the server started last and waits until it has gone: a server still on its
# way out can take the socket of the next one on its display number with it.
stop_x_server() {
  [ -n "${x_server_pid:-}" ] || return 0
  kill "$x_server_pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$x_server_pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL "$x_server_pid" 2>/dev/null || true
}
