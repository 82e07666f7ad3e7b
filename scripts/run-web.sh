#!/usr/bin/env bash
# Serves the browser build on a loopback port with the local backend beside it, as `make play`
# runs the native game: prints the page's address and serves until Ctrl+C.
#   scripts/run-web.sh <web-build-dir> <native-build-dir>
# Environment: QM_WEB_PORT (8080), QM_DEV_DIR (build/dev).
# A port in use (a second play-web) stops it with one line before anything starts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="$(cd "${1:?web build dir}" && pwd)"
native="$(cd "${2:?native build dir}" && pwd)"
dev="${QM_DEV_DIR:-$root/build/dev}"
port="${QM_WEB_PORT:-8080}"
source "$root/scripts/local-backend.sh"

if port_in_use "$port"; then
    echo "play-web: port $port on 127.0.0.1 is in use (is another make play-web running? QM_WEB_PORT chooses another)" >&2
    exit 1
fi
bash "$root/scripts/dev-certs.sh" "$dev" "$native/server" >/dev/null
dev="$(cd "$dev" && pwd)"

backend_pid=""
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM
start_local_backend play-web "$native" "$dev" || exit 1

echo "The local backend's certificates are made by a development CA ($dev/ca.pem): a browser that"
echo "does not trust it still shows the game, but cannot reach the backend or the content server."
node "$root/web/serve.mjs" "$web/game" --port "$port" \
    --settings "$native/settings/development.json:$dev/game-settings.json"
