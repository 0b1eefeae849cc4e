#!/usr/bin/env bash
# Runs a command on an X server of its own, so that the windows of tests running side by side never take
# each other's keyboard focus, activation or pointer grabs. The server picks a free display itself
# (-displayfd), which is free of the races of choosing a number beforehand.
set -uo pipefail
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 1 200); do
  [ -s "$number_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "own-display: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
number=$(tr -d '[:space:]' <"$number_file")
[ -n "$number" ] || { echo "own-display: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$number" "$(dirname "$0")/fresh-home.sh" "$@"
