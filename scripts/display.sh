# Sourced by the scripts: an X display for Wine's windows.
# start_display [own]: starts Xvfb on a free display and exports DISPLAY. With "own"
# (or USE_OWN_DISPLAY=1), an existing DISPLAY that answers is used instead.
# stop_display: stops the Xvfb that start_display started.
display_usable() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

start_display() {
  if { [ "${1:-}" = own ] || [ "${USE_OWN_DISPLAY:-0}" = 1 ]; } && display_usable; then
    return
  fi
  local ready i
  ready=$(mktemp)
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  XVFB_PID=$!
  for i in $(seq 1 100); do
    if [ -s "$ready" ] && grep -q '^[0-9]' "$ready"; then
      export DISPLAY=":$(head -n1 "$ready")"
      rm -f "$ready"
      return
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$ready"
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  echo "could not start Xvfb" >&2
  return 1
}

stop_display() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
