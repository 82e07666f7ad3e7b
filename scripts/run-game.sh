#!/usr/bin/env bash
# Starts what the game needs on this machine (the local backend: backend protocol, content server,
# analytics sink), then the game with the given arguments; stops the local backend when the game ends.
#   scripts/run-game.sh <build-dir> [game arguments...]
# Environment: QM_DEV_DIR (build/dev), where the development certificates and settings live.
# When the local backend cannot start, one line says why and the game runs without it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build dir}" && pwd)"
shift
dev="${QM_DEV_DIR:-$root/build/dev}"
source "$root/scripts/local-backend.sh"

# Development certificates and settings (made once; keys are random and never printed).
bash "$root/scripts/dev-certs.sh" "$dev" "$build/server" >/dev/null
dev="$(cd "$dev" && pwd)"

backend_pid=""
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM
start_local_backend run-game "$build" "$dev" || true

# The generated development settings (container user and password), then the backend's; the
# development CA is trusted for the content server and the analytics sink too.
export QUILLMARK_SETTINGS="$build/settings/development.json:$dev/game-settings.json"
"$build/game/bin/quillmark" --ca-file "$dev/ca.pem" "$@"
