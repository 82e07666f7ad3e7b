#!/usr/bin/env bash
# Development certificates and settings for the game and the local backend.
#
#   scripts/dev-certs.sh [out-dir] [content-dir]
#
# out-dir defaults to build/dev, content-dir to build/play/game (the generated content folder).
# Makes, only when missing, under out-dir:
#   ca.pem, ca.key            a development certificate authority (the trust store)
#   server.pem, server.key    a server certificate for 127.0.0.1, ::1 and localhost signed by it
#   game-settings.json        the game's backend, analytics and content settings
#   localbackend.json         the local backend's ports, certificate, content folder and keys
# The API key (12 chars), the secret (32 chars) and the analytics keys are drawn at random here,
# written only into the two settings files (mode 600) and never printed.
#
# Environment: QM_BACKEND_PORT (8443), QM_CONTENT_PORT (8444), QM_ANALYTICS_PORT (8445),
# QM_DEV_CERT_SAN (the server certificate's names, "IP:127.0.0.1,IP:::1,DNS:localhost").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/dev}"
content="${2:-$root/build/play/game}"
backend_port="${QM_BACKEND_PORT:-8443}"
content_port="${QM_CONTENT_PORT:-8444}"
analytics_port="${QM_ANALYTICS_PORT:-8445}"
san="${QM_DEV_CERT_SAN:-IP:127.0.0.1,IP:::1,DNS:localhost}"

command -v openssl >/dev/null || { echo "dev-certs: the openssl command is needed" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
case "$content" in /*) ;; *) content="$(pwd)/$content" ;; esac
umask 077

# Random text of `length` characters from the tr character class `chars`.
random_text() {
    local chars="$1" length="$2" text=""
    while [ "${#text}" -lt "$length" ]; do
        text+="$(LC_ALL=C tr -dc "$chars" < <(head -c 512 /dev/urandom))"
    done
    printf '%s' "${text:0:$length}"
}

if [ ! -s "$out/ca.pem" ] || [ ! -s "$out/ca.key" ]; then
    openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$out/ca.key" -out "$out/ca.pem" -days 3650 -sha256 \
        -subj "/CN=Quillmark development CA" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    rm -f "$out/server.pem" # a new authority needs a new server certificate
    echo "dev-certs: made a development CA in $out"
fi

if [ ! -s "$out/server.pem" ] || [ ! -s "$out/server.key" ] ||
   ! openssl verify -CAfile "$out/ca.pem" "$out/server.pem" >/dev/null 2>&1; then
    extensions="$(mktemp)"
    trap 'rm -f "$extensions" "$out/server.csr"' EXIT
    printf '%s\n' "subjectAltName=$san" "basicConstraints=critical,CA:FALSE" \
        "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" > "$extensions"
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
        -keyout "$out/server.key" -out "$out/server.csr" -subj "/CN=localhost" 2>/dev/null
    openssl x509 -req -in "$out/server.csr" -CA "$out/ca.pem" -CAkey "$out/ca.key" \
        -set_serial "0x$(openssl rand -hex 16)" -days 825 -sha256 -extfile "$extensions" \
        -out "$out/server.pem" 2>/dev/null
    rm -f "$out/server.csr"
    echo "dev-certs: made a server certificate for $san"
fi

if [ ! -s "$out/game-settings.json" ] || [ ! -s "$out/localbackend.json" ]; then
    api_key="$(random_text 'a-z0-9' 12)"
    secret="$(random_text 'A-Za-z0-9' 32)"
    analytics_secret="$(openssl rand -hex 20)"
    game_key="$(openssl rand -hex 16)"
    cat > "$out/game-settings.json" <<EOF
{
  "backend": {
    "endpoint": "wss://127.0.0.1:$backend_port",
    "apiKey": "$api_key",
    "secret": "$secret",
    "trustStore": "$out/ca.pem"
  },
  "analytics": {
    "endpoint": "https://127.0.0.1:$analytics_port/events",
    "gameKey": "$game_key",
    "secretKey": "$analytics_secret"
  },
  "content": {
    "server_url": "https://127.0.0.1:$content_port/"
  },
  "trustStore": "$out/ca.pem"
}
EOF
    cat > "$out/localbackend.json" <<EOF
{
  "bindAddress": "127.0.0.1",
  "backendPort": $backend_port,
  "contentPort": $content_port,
  "analyticsPort": $analytics_port,
  "certificateFile": "$out/server.pem",
  "privateKeyFile": "$out/server.key",
  "contentDir": "$content",
  "apiKey": "$api_key",
  "secret": "$secret",
  "analyticsSecret": "$analytics_secret",
  "database": "$out/localbackend.sqlite",
  "seedFile": "$root/tools/localbackend/seed.json",
  "control": false
}
EOF
    echo "dev-certs: wrote $out/game-settings.json and $out/localbackend.json (new keys)"
fi
