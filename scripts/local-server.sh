# Sourced by scripts that run the game against a local velquiz-server: start_local_server
# starts it on loopback in the background (stopped when the script exits) and sets
# $server_settings to the settings file it wrote, which points the game (hosts and CA file) at it.

start_local_server() {
  server_settings="$(mktemp --suffix=.json)"
  server_log="$(mktemp --suffix=.log)"
  rm -f "$server_settings"
  build/release/app/server/velquiz-server --stats-port 0 --vpn-port 0 --segments-port 0 --config-port 0 \
    --admin-port 0 --write-settings "$server_settings" "$@" >"$server_log" 2>&1 &
  server_pid=$!
  trap stop_local_server EXIT

  # The settings file appears once every endpoint listens.
  for _ in $(seq 1 100); do
    [ -s "$server_settings" ] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "velquiz-server did not start:" >&2
      cat "$server_log" >&2
      exit 1
    fi
    sleep 0.05
  done
  [ -s "$server_settings" ] || { echo "velquiz-server did not start in time" >&2; exit 1; }
}

stop_local_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$server_settings" "$server_log"
}
