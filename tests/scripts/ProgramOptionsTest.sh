#!/usr/bin/env bash
# The game program's options as a new user meets them: no display, files that cannot be used,
# options that exclude each other, and where a headless run keeps its data.
#   tests/scripts/ProgramOptionsTest.sh <source-dir> <native-build-dir>
set -uo pipefail
build="$(cd "${2:?build dir}" && pwd)"
game="$build/game/bin/quillmark"
work="$(mktemp -d "${TMPDIR:-/tmp}/qm-options-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
# The leak check belongs to the unit tests; here only what the user sees counts.
export ASAN_OPTIONS=detect_leaks=0
unset QUILLMARK_SETTINGS

echo "not a certificate" > "$work/notes.txt"
echo "a file" > "$work/file"
printf '{"trustStore": "%s/no-such-ca.pem"}\n' "$work" > "$work/settings.json"
# Each case: a name, the expected exit status, a text the error output must hold, then the
# command line (after `env`, so that variables can be set or removed).
run_case() {
    local name="$1" status="$2" text="$3"
    shift 3
    env "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -eq "$status" ] && { [ -z "$text" ] || grep -qF -- "$text" "$work/err" "$work/out"; }; then
        echo "ok   $name"
    else
        echo "FAIL $name: exit $got (wanted $status), output:"
        cat "$work/out" "$work/err" | tail -n 20
        failures=$((failures + 1))
    fi
}
nodisplay=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
run_case "a window without a display says so and fails" 1 "no display found" \
    "${nodisplay[@]}" "$game" --frames 1 --data-dir "$work/data"
run_case "headless needs no display" 0 "" \
    "${nodisplay[@]}" "$game" --headless --frames 1 --data-dir "$work/data"
run_case "a missing --ca-file is refused" 2 "cannot read the CA file $work/no-such.pem" \
    "$game" --headless --ca-file "$work/no-such.pem"
run_case "a --ca-file without a certificate is refused" 2 "holds no PEM certificate" \
    "$game" --headless --ca-file "$work/notes.txt"
run_case "a --data-dir that is a file is refused" 2 "the data folder $work/file is not a folder" \
    "$game" --headless --data-dir "$work/file"
run_case "a --data-dir that cannot be made is refused" 2 "the data folder $work/file/sub is not a folder and cannot be made" \
    "$game" --headless --data-dir "$work/file/sub"
run_case "--demo with --controls-demo is refused" 2 "--demo and --controls-demo exclude each other" \
    "$game" --headless --demo --controls-demo
run_case "--theme-gallery with --controls-demo is refused" 2 "--theme-gallery excludes --demo and --controls-demo" \
    "$game" --headless --theme-gallery --controls-demo
run_case "the setting trustStore is read when there is no --ca-file" 2 "cannot read the CA file $work/no-such-ca.pem" \
    QUILLMARK_SETTINGS="$work/settings.json" "$game" --headless
run_case "--help says where a headless run keeps its data" 0 "headless: a" "$game" --help
run_case "... a temporary folder" 0 "fresh temporary folder, removed at exit" "$game" --help

# What --help says a headless run without --data-dir does: nothing lands in the user data folder
# (caches of the system's libraries may land in ~/.cache).
mkdir -p "$work/home"
env -u XDG_DATA_HOME HOME="$work/home" "$game" --headless --frames 2 >/dev/null 2>&1
if [ ! -e "$work/home/.local/share" ]; then
    echo "ok   a headless run without --data-dir leaves the user data folder alone"
else
    echo "FAIL a headless run without --data-dir wrote $(find "$work/home/.local/share" | head -3)"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "program options: all passed" || { echo "program options: $failures failed"; exit 1; }
