#!/usr/bin/env bash
# Starting the local backend for run-game.sh and run-web.sh (sourced, not run):
#
#   port_in_use PORT                          true when something on 127.0.0.1 accepts on PORT
#   start_local_backend WHO NATIVE-BUILD DEV  starts NATIVE-BUILD/bin/localbackend with DEV's
#                                             settings, logging to DEV/localbackend.log
#
# start_local_backend sets backend_pid and returns 0 once the backend accepts connections. When
# it cannot start (a port is taken, or the program stops) it prints one line starting with WHO
# and returns 1; a log of another backend still running is never touched.

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The number under "key" in a settings file of dev-certs.sh (one key a line).
settings_port() {
    sed -n "s/^ *\"$2\": *\([0-9][0-9]*\).*/\1/p" "$1" | head -n 1
}

start_local_backend() {
    local who="$1" native="$2" dev="$3" name port
    backend_pid=""
    for name in backendPort contentPort analyticsPort; do
        port="$(settings_port "$dev/localbackend.json" "$name")"
        if [ -n "$port" ] && port_in_use "$port"; then
            echo "$who: the local backend cannot start: port $port on 127.0.0.1 is in use (is another make play or make play-web running?)" >&2
            return 1
        fi
    done
    "$native/bin/localbackend" --settings "$dev/localbackend.json" >"$dev/localbackend.log" 2>&1 &
    backend_pid=$!
    port="$(settings_port "$dev/localbackend.json" backendPort)"
    local tries=0
    until port_in_use "${port:-8443}"; do
        if ! kill -0 "$backend_pid" 2>/dev/null || [ "$tries" -ge 150 ]; then
            local reason
            reason="$(grep -m 1 '^\[error\]' "$dev/localbackend.log" | sed 's/^\[error\] [^:]*: //')"
            echo "$who: the local backend did not start: ${reason:-no answer on port ${port:-8443}} (log: $dev/localbackend.log)" >&2
            kill "$backend_pid" 2>/dev/null || true
            backend_pid=""
            return 1
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}
