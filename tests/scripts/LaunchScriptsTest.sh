#!/usr/bin/env bash
# The launch scripts as a user meets them: `make bench`'s runner, `make play-web` started twice
# or with a broken settings file, `make play` when the local backend cannot start.
#   tests/scripts/LaunchScriptsTest.sh <source-dir> <native-build-dir>
set -uo pipefail
src="$(cd "${1:?source dir}" && pwd)"
build="$(cd "${2:?build dir}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/qm-scripts-XXXXXX")"
holders=()
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() { # check <what> <command...>
    local what="$1"
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
lines() { grep -c . "$1" || true; }
# Holds a free loopback port open (as another program would); sets `held`.
hold_port() {
    local file="$work/port.$RANDOM"
    node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => {
        require("fs").writeFileSync(process.argv[1], String(s.address().port)); });' "$file" &
    holders+=($!)
    while [ ! -s "$file" ]; do sleep 0.05; done
    held="$(cat "$file")"
}
free_port() {
    node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => {
        console.log(s.address().port); s.close(); });'
}
# Development certificates and settings in a folder of the test's own, on the given ports.
make_dev() { # make_dev <dir> <backend-port> <content-port> <analytics-port>
    QM_BACKEND_PORT="$2" QM_CONTENT_PORT="$3" QM_ANALYTICS_PORT="$4" \
        bash "$src/scripts/dev-certs.sh" "$1" "$build/server" >/dev/null
}

# --- make bench: every program runs, and any failure fails the run --------------------------
mkdir -p "$work/bench"
printf '#!/bin/sh\necho a >> "%s/ran"\nexit 1\n' "$work" > "$work/bench/bench_a"
printf '#!/bin/sh\necho b >> "%s/ran"\nexit 0\n' "$work" > "$work/bench/bench_b"
chmod +x "$work/bench/bench_a" "$work/bench/bench_b"
bash "$src/scripts/run-benchmarks.sh" "$work/bench" 2>"$work/bench.err"
status=$?
check "a failed benchmark fails the run" test "$status" -ne 0
check "every benchmark ran, also after a failed one" test "$(sort "$work/ran" | tr -d '\n')" = "ab"
check "the failed benchmark is named" grep -q "failed: bench_a" "$work/bench.err"
chmod -x "$work/bench/bench_a"
bash "$src/scripts/run-benchmarks.sh" "$work/bench" 2>/dev/null
check "benchmarks that all pass pass the run" test "$?" -eq 0

# --- make play-web with a broken settings file: the file and position, never the content ------
printf '{\n  "backend": {\n    "secret": hunter2secret\n  }\n}\n' > "$work/broken.json"
node "$src/web/serve.mjs" "$work" --port 0 --settings "$work/broken.json" >"$work/serve.out" 2>"$work/serve.err"
check "a broken settings file stops the server" test "$?" -ne 0
check "one line says so" test "$(lines "$work/serve.err")" -eq 1
check "it names the file and the line" grep -q "broken.json\" is not valid JSON (line 3" "$work/serve.err"
check "it never shows the content" bash -c "! grep -q hunter2 '$work/serve.err' '$work/serve.out'"

# --- a second make play-web: one line, before anything starts ---------------------------------
dev="$work/dev"
make_dev "$dev" "$(free_port)" "$(free_port)" "$(free_port)"
echo "the first one's backend log" > "$dev/localbackend.log"
hold_port
mkdir -p "$work/web/game"
QM_DEV_DIR="$dev" QM_WEB_PORT="$held" bash "$src/scripts/run-web.sh" "$work/web" "$build" \
    >"$work/web.out" 2>"$work/web.err"
check "a port in use stops play-web" test "$?" -ne 0
check "one line names the port in use" bash -c "[ \"\$(grep -c . '$work/web.err')\" = 1 ] && grep -q 'port $held .*in use' '$work/web.err'"
check "the first one's backend log is kept" grep -qx "the first one's backend log" "$dev/localbackend.log"

# --- make play when the local backend cannot start: one line, and the game still runs ---------
hold_port
taken="$held"
dev2="$work/dev2"
make_dev "$dev2" "$taken" "$(free_port)" "$(free_port)"
ASAN_OPTIONS=detect_leaks=0 QM_DEV_DIR="$dev2" bash "$src/scripts/run-game.sh" "$build" \
    --headless --frames 1 --data-dir "$work/data" >"$work/game.out" 2>"$work/game.err"
check "the game still runs without its backend" test "$?" -eq 0
check "one line says the backend cannot start on the port in use" \
    bash -c "[ \"\$(grep -c '^run-game:' '$work/game.err')\" = 1 ] && grep -q '^run-game: the local backend cannot start: port $taken' '$work/game.err'"

dev3="$work/dev3"
make_dev "$dev3" "$(free_port)" "$(free_port)" "$(free_port)"
sed -i 's|"certificateFile": "[^"]*"|"certificateFile": "/no/such/server.pem"|' "$dev3/localbackend.json"
ASAN_OPTIONS=detect_leaks=0 QM_DEV_DIR="$dev3" bash "$src/scripts/run-game.sh" "$build" \
    --headless --frames 1 --data-dir "$work/data" >"$work/game3.out" 2>"$work/game3.err"
check "one line says why the backend stopped" \
    bash -c "[ \"\$(grep -c '^run-game:' '$work/game3.err')\" = 1 ] && grep -q '^run-game: the local backend did not start: .*localbackend.log' '$work/game3.err'"

if [ "$failures" -gt 0 ]; then
    echo "launch scripts: $failures failed"
    for f in "$work"/*.err; do echo "--- $f"; cat "$f"; done
    exit 1
fi
echo "launch scripts: all passed"
