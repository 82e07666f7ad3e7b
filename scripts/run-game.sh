#!/usr/bin/env bash
# Starts what the game needs on this machine (the local backend: backend protocol, content server,
# analytics sink), then the game with the given arguments; stops the local backend when the game ends.
#   scripts/run-game.sh <build-dir> [game arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build dir}" && pwd)"
shift
dev="$root/build/dev"

# Development certificates and settings (made once; keys are random and never printed).
bash "$root/scripts/dev-certs.sh" "$dev" "$build/server" >/dev/null

backend_pid=""
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM
"$build/bin/localbackend" --settings "$dev/localbackend.json" >"$dev/localbackend.log" 2>&1 &
backend_pid=$!

# The generated development settings (container user and password), then the backend's.
export QUILLMARK_SETTINGS="$build/settings/development.json:$dev/game-settings.json"
"$build/game/bin/quillmark" "$@"
