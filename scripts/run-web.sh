#!/usr/bin/env bash
# Serves the browser build on a loopback port with the local backend beside it, as `make play`
# runs the native game: prints the page's address and serves until Ctrl+C.
#   scripts/run-web.sh <web-build-dir> <native-build-dir>
# Environment: QM_WEB_PORT (8080).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
web="$(cd "${1:?web build dir}" && pwd)"
native="$(cd "${2:?native build dir}" && pwd)"
dev="$root/build/dev"

bash "$root/scripts/dev-certs.sh" "$dev" "$native/server" >/dev/null

backend_pid=""
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM
"$native/bin/localbackend" --settings "$dev/localbackend.json" >"$dev/localbackend.log" 2>&1 &
backend_pid=$!

echo "The local backend's certificates are made by a development CA ($dev/ca.pem): a browser that"
echo "does not trust it still shows the game, but cannot reach the backend or the content server."
node "$root/web/serve.mjs" "$web/game" --port "${QM_WEB_PORT:-8080}" \
    --settings "$native/settings/development.json:$dev/game-settings.json"
