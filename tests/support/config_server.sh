#!/usr/bin/env bash
# Starts or stops config_server.py in the background for a test run (ctest fixtures, demo):
#   config_server.sh start PORT CONFIG_FILE STATE_DIR
#   config_server.sh stop STATE_DIR
# The server's pid lives in STATE_DIR/server.pid; its output goes to STATE_DIR/server.log, never
# to our own stdout, so a caller reading our output is not held open by the server.
set -u
here=$(cd "$(dirname "$0")" && pwd)

case "${1:-}" in
start)
  port=$2 config=$3 state=$4
  mkdir -p "$state"
  "$0" stop "$state"
  ready=$state/server.pid
  rm -f "$ready"
  setsid python3 "$here/config_server.py" --port "$port" --config "$config" --ready-file "$ready" \
    </dev/null >"$state/server.log" 2>&1 &
  for _ in $(seq 100); do
    [ -s "$ready" ] && exit 0
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  echo "config server did not start on port $port:" >&2
  cat "$state/server.log" >&2
  exit 1
  ;;
stop)
  state=$2
  pidfile=$state/server.pid
  [ -s "$pidfile" ] || exit 0
  pid=$(cat "$pidfile")
  # Only the server we started: a stale pid may since belong to another process.
  grep -q config_server.py "/proc/$pid/cmdline" 2>/dev/null || { rm -f "$pidfile"; exit 0; }
  kill "$pid" 2>/dev/null || { rm -f "$pidfile"; exit 0; }
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  rm -f "$pidfile"
  exit 0
  ;;
*)
  echo "usage: $0 start PORT CONFIG_FILE STATE_DIR | stop STATE_DIR" >&2
  exit 2
  ;;
esac
