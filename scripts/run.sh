#!/usr/bin/env bash
# The demo: installs the packages, builds, starts the device simulator with a
# camera (whose recordings may be downloaded: its capability list offers it),
# an NVR with four channels and a battery camera, starts the local
# cloud seeded with an account that owns those devices, and then starts
# Kalmora pointed at both, with a throw-away data root. The simulators run
# as long as the client of that data root does: a client that restarts itself
# (a local Log Out, a language change) is followed to its new process
# (scripts/follow-client.sh), and the simulators are stopped when the user
# closes the client.
#
#   scripts/run.sh [--language en|zh|tr|ru] [kalmora arguments]
#
# --language starts the client in English, Simplified Chinese (the default of
# a new data root), Turkish or Russian, as an installer's choice in kalmora.ini.
#
# Environment: KALMORA_HOME (the data root; default a new folder under /tmp),
# KALMORA_BUILD_DIR (default build), KALMORA_DEMO_SKIP_BUILD=1 (use what the
# build folder holds), KALMORA_DEMO_CLIENT (the client program of the build
# folder's bin; default kalmora). Without a display the
# program runs under xvfb-run (nothing is visible then; use a desktop session,
# or xvfb-run with a screenshot tool, to see the window).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each signal below goes only to a child of ours not yet reaped, or to the
# process that started at the time noted with its number.
. scripts/process.sh
# Nothing ends the demo without saying why: a failing command names itself.
trap 'echo "run.sh: stopped: \"$BASH_COMMAND\" failed (line $LINENO, status $?)" >&2' ERR

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

LANGUAGE_TYPE=""
case "${1:-}" in
  --language|--language=*)
    if [ "$1" = "--language" ]; then choice=${2:-}; shift $(( $# > 1 ? 2 : 1 )); else choice=${1#--language=}; shift; fi
    case "$choice" in
      zh) LANGUAGE_TYPE=0 ;;
      en) LANGUAGE_TYPE=1 ;;
      tr) LANGUAGE_TYPE=2 ;;
      ru) LANGUAGE_TYPE=3 ;;
      *) echo "run.sh: --language takes en, zh, tr or ru" >&2; exit 2 ;;
    esac
    ;;
esac

BUILD_DIR="${KALMORA_BUILD_DIR:-build}"
if [ "${KALMORA_DEMO_SKIP_BUILD:-0}" != "1" ]; then
  scripts/install-deps.sh
  scripts/build.sh "$BUILD_DIR"
fi
# With the build skipped, a build folder that is not there (or holds no
# programs) is told as a missing program is: what to run first.
[ -d "$BUILD_DIR" ] ||
  fail "the build folder $BUILD_DIR is missing; run scripts/build.sh $BUILD_DIR first (or leave KALMORA_DEMO_SKIP_BUILD unset)"
BIN="$(cd "$BUILD_DIR" && pwd)/bin"
CLIENT="${KALMORA_DEMO_CLIENT:-kalmora}"
case "$CLIENT" in */*|"") fail "KALMORA_DEMO_CLIENT names a program of $BIN, not a path" ;; esac
for program in "$CLIENT" devsim cloudsim; do
  [ -x "$BIN/$program" ] || fail "$BIN/$program is missing; run scripts/build.sh $BUILD_DIR first"
done

export KALMORA_HOME="${KALMORA_HOME:-$(mktemp -d /tmp/kalmora-demo-XXXXXX)}"
mkdir -p "$KALMORA_HOME"
DEMO="$KALMORA_HOME/demo"
mkdir -p "$DEMO"
chmod 700 "$DEMO"

pids=()
follower=""
cleanup() {
  # The client first: its follower ends it (and, under xvfb-run, the display after it).
  if [ -n "$follower" ]; then
    local inner="" inner_start=""
    read -r inner inner_start < "$DEMO/follower.pid" 2>/dev/null || true
    if [ -n "$inner" ]; then
      signal_started "$inner" "$inner_start" TERM || true
    else
      signal_child "$follower" TERM || true
    fi
    wait "$follower" 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do
    signal_child "$pid" TERM || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits until a file holds a line matching a pattern (at most 20 s) while the
# program that writes it (pid, name, its log) runs. 0 when the line came; 1
# (after saying so) when the program ended first or the time ran out.
wait_for() {
  local file=$1 pattern=$2 pid=$3 name=$4 log=$5
  for _ in $(seq 1 200); do
    if [ -f "$file" ] && grep -q "$pattern" "$file"; then return 0; fi
    if ! is_own_child "$pid"; then
      local status=0
      wait "$pid" 2>/dev/null || status=$?
      echo "run.sh: the $name ended at its start (status $status); its messages ($log):" >&2
      tail -n 5 "$log" 2>/dev/null | sed 's/^/  /' >&2
      return 1
    fi
    sleep 0.1
  done
  echo "run.sh: the $name did not get ready within 20 s; its messages ($log):" >&2
  tail -n 5 "$log" 2>/dev/null | sed 's/^/  /' >&2
  return 1
}

# True when a TCP or UDP port of 127.0.0.1 is taken (by another run, or any program).
port_taken() {
  local port=$1
  [ "$port" != "0" ] || return 1
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
  ss -Hlnu "sport = :$port" 2>/dev/null | grep -q . && return 0
  ss -Hlnt "sport = :$port" 2>/dev/null | grep -q .
}

# One password for the simulated devices, made for this run and kept in
# files readable only by this user.
umask 077
# A data root used again (KALMORA_HOME) keeps its passwords and ports, so
# that the devices and the account the client remembers are there again.
[ -s "$DEMO/device.pass" ] || head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$DEMO/device.pass"
DEVICE_PASSWORD=$(cat "$DEMO/device.pass")
ACCOUNT="demo@example.com"
[ -s "$DEMO/account.pass" ] || echo "demo-$(head -c 4 /dev/urandom | od -An -tx1 | tr -d ' \n')" > "$DEMO/account.pass"
ACCOUNT_PASSWORD=$(cat "$DEMO/account.pass")
# The port of the last run: a number or 0 (a free one). A port that another
# program holds now is not asked for again: a new one is taken (and said so),
# since the simulators refuse to start on a taken port.
last_port() {
  local p
  p=$(sed -n "s/^$1=\([0-9]*\)\$/\1/p" "$DEMO/ports" 2>/dev/null | sed -n 1p)
  p=${p:-0}
  if port_taken "$p"; then
    echo "run.sh: port $p of the last run ($1) is taken now (another copy of the demo, or another program); using a new one" >&2
    p=0
  fi
  echo "$p"
}

# ---- the device simulator -------------------------------------------------
# The last run's answer goes first: read before this run's simulator has
# written, it would name the last run's ports.
rm -f "$DEMO/devsim.out"
"$BIN/devsim" --search-port "$(last_port SEARCH_PORT)" \
  --device "id=CAM1,type=camera,password-file=$DEMO/device.pass,serial=SN1001,cloud-id=1001,remote-config=1,replay-down=1,port=$(last_port CAM_PORT)" \
  --device "id=NVR1,type=nvr,channels=4,password-file=$DEMO/device.pass,serial=SN1002,cloud-id=1002,remote-config=1,port=$(last_port NVR_PORT)" \
  --device "id=BAT1,type=camera,battery=1,4g=1,password-file=$DEMO/device.pass,serial=SN1003,cloud-id=1003,remote-config=1,port=$(last_port BAT_PORT)" \
  > "$DEMO/devsim.out" 2> "$DEMO/devsim.log" &
pids+=($!)
wait_for "$DEMO/devsim.out" '"event" *: *"ready"' "$!" "device simulator" "$DEMO/devsim.log" ||
  fail "the demo cannot start without its devices"
# A field of the simulator's first JSON line that matches; no pipeline that
# head could cut short.
json_field() {
  local match=$1 field=$2
  sed -n "/$match/{s/.*\"$field\" *: *\([0-9][0-9]*\).*/\1/p;q;}" "$DEMO/devsim.out"
}
CAM_PORT=$(json_field '"id" *: *"CAM1"' port)
NVR_PORT=$(json_field '"id" *: *"NVR1"' port)
BAT_PORT=$(json_field '"id" *: *"BAT1"' port)
SEARCH_PORT=$(json_field '"event" *: *"ready"' search_port)
# The cloud wakes the battery camera through the simulator's control port,
# as a real cloud wakes a camera that sleeps.
SIM_CONTROL_PORT=$(json_field '"event" *: *"ready"' control_port)
for v in CAM_PORT NVR_PORT BAT_PORT SEARCH_PORT SIM_CONTROL_PORT; do
  [ -n "${!v}" ] || fail "the device simulator did not name $v (see $DEMO/devsim.out)"
done

# ---- the local cloud --------------------------------------------------------
cat > "$DEMO/cloud-seed.json" <<EOF
{
  "accounts": [{"userId": "10001", "userName": "$ACCOUNT", "password": "$ACCOUNT_PASSWORD",
                "nickName": "Demo", "engineer": {"identity": 0, "engineerStatus": 0}}],
  "tokenLifetime": 3600,
  "groups": [{"groupName": "Home", "seq": 1}, {"groupName": "Garden", "seq": 2}],
  "devices": [
    {"devId": 1001, "devSn": "SN1001", "devName": "Front door", "devType": 1, "devSubType": 0,
     "devChannelCount": 1, "devIsOnline": 1, "isCorrectPassword": 1, "groupId": 1, "groupName": "Home", "supportPlatform": 1, "feature": 0,
     "isBinder": 1, "isBindVersion": 1, "ownerId": "10001"},
    {"devId": 1002, "devSn": "SN1002", "devName": "Yard NVR", "devType": 200, "devSubType": 0,
     "devChannelCount": 4, "devChannelStates": "1111", "devIsOnline": 1, "isCorrectPassword": 1, "groupId": 1, "groupName": "Home",
     "supportPlatform": 1, "feature": 0, "isBinder": 1, "isBindVersion": 1, "ownerId": "10001"},
    {"devId": 1003, "devSn": "SN1003", "devName": "Garden battery camera", "devType": 1, "devSubType": 3,
     "devChannelCount": 1, "devIsOnline": 1, "isCorrectPassword": 1, "groupId": 2, "groupName": "Garden", "supportPlatform": 1, "feature": 2,
     "NetWorkMode": 2, "isLowPower": 1, "onlineStatus4g": 1, "isBinder": 1, "isBindVersion": 1, "ownerId": "10001"}],
  "sharePermissions": [],
  "vaServices": {"SN1003": {"comboType": 0, "remind": 0, "isTstCard": 0, "isLifeFree": false}},
  "channelNames": {"1002": [{"devId": "1002-CH-1", "devChName": "Gate"}, {"devId": "1002-CH-2", "devChName": "Drive"},
                            {"devId": "1002-CH-3", "devChName": "Garage"}, {"devId": "1002-CH-4", "devChName": "Back"}]},
  "directory": {
    "1001": {"host": "127.0.0.1", "port": $CAM_PORT, "user": "admin", "password": "$DEVICE_PASSWORD", "connectType": "P2P"},
    "1002": {"host": "127.0.0.1", "port": $NVR_PORT, "user": "admin", "password": "$DEVICE_PASSWORD", "connectType": "P2P"},
    "1003": {"host": "127.0.0.1", "port": $BAT_PORT, "user": "admin", "password": "$DEVICE_PASSWORD", "connectType": "RELAY",
             "simControl": $SIM_CONTROL_PORT, "simId": "BAT1"}},
  "maintenance": {"forceUpgrade": 0, "downloadUrl": ""}
}
EOF
# The cloud is reached over TLS, as a real one is: a certificate for
# 127.0.0.1 made for this data root (again when it is gone or about to
# expire), which the client trusts through the cloud layer's CA file.
CERT="$DEMO/cloud-cert.pem"
KEY="$DEMO/cloud-key.pem"
if ! [ -s "$KEY" ] || ! openssl x509 -checkend 86400 -noout -in "$CERT" >/dev/null 2>&1; then
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$KEY" -out "$CERT" -days 30 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 > "$DEMO/openssl.log" 2>&1 ||
    fail "no certificate for the local cloud's TLS listener (see $DEMO/openssl.log)"
fi
rm -f "$DEMO/cloud-ready.json"
"$BIN/cloudsim" --port "$(last_port CLOUD_PORT)" --seed "$DEMO/cloud-seed.json" --ready-file "$DEMO/cloud-ready.json" \
  --tls-cert "$CERT" --tls-key "$KEY" --tls-port "$(last_port CLOUD_TLS_PORT)" --wss-port "$(last_port CLOUD_WSS_PORT)" \
  > "$DEMO/cloudsim.out" 2> "$DEMO/cloudsim.log" &
pids+=($!)
wait_for "$DEMO/cloud-ready.json" '"port"' "$!" "local cloud" "$DEMO/cloudsim.log" ||
  fail "the demo cannot start without its cloud"
cloud_field() { sed -n "s/.*\"$1\" *: *\([0-9][0-9]*\).*/\1/p" "$DEMO/cloud-ready.json" | sed -n 1p; }
CLOUD_PORT=$(cloud_field port)
CLOUD_TLS_PORT=$(cloud_field tls_port)
CLOUD_WSS_PORT=$(cloud_field wss_port)
for v in CLOUD_PORT CLOUD_TLS_PORT CLOUD_WSS_PORT; do
  [ -n "${!v}" ] || fail "the local cloud did not name $v (see $DEMO/cloud-ready.json)"
done
printf 'CAM_PORT=%s\nNVR_PORT=%s\nBAT_PORT=%s\nSEARCH_PORT=%s\nCLOUD_PORT=%s\nCLOUD_TLS_PORT=%s\nCLOUD_WSS_PORT=%s\n' \
  "$CAM_PORT" "$NVR_PORT" "$BAT_PORT" "$SEARCH_PORT" "$CLOUD_PORT" "$CLOUD_TLS_PORT" "$CLOUD_WSS_PORT" > "$DEMO/ports"
# The account service over https: the token answer then names the TLS
# listener as the business domain, and the push link is wss://.
CLOUD="https://127.0.0.1:$CLOUD_TLS_PORT"
# The simulator's own control interface (the QR scan's steps), and the hosts
# of the settings whose roads trust only the system's certificates (the
# upgrade and firmware checks and the analytics upload, which carry no
# token of the user), on the plain listener.
CLOUD_PLAIN="http://127.0.0.1:$CLOUD_PORT"
# The umask stays 077: the ini written below holds the cloud's hosts, and
# the data root is its user's only.

# ---- Kalmora's settings: the cloud's hosts in kalmora.ini -------------------
INI="$KALMORA_HOME/kalmora.ini"
touch "$INI"
sed -i -e '/^CloudAuthHost=/d' -e '/^CloudAuthHostBackup=/d' -e '/^CloudUpgradeHost=/d' -e '/^AnalyticsHost=/d' "$INI"
HOSTS="CloudAuthHost=$CLOUD\nCloudAuthHostBackup=$CLOUD\nCloudUpgradeHost=$CLOUD_PLAIN\nAnalyticsHost=$CLOUD_PLAIN"
if [ -n "$LANGUAGE_TYPE" ]; then
  # The installer's language choice, applied by the next start.
  sed -i -e '/^Install=/d' -e '/^LanguageType=/d' "$INI"
  HOSTS="$HOSTS\nInstall=true\nLanguageType=$LANGUAGE_TYPE"
fi
if grep -q '^\[UI_CONFIG\]' "$INI"; then
  sed -i "s|^\[UI_CONFIG\]\$|[UI_CONFIG]\n$HOSTS|" "$INI"
else
  printf '[UI_CONFIG]\n%b\n' "$HOSTS" >> "$INI"
fi
# The cloud layer (and the push link) trusts the local cloud's certificate.
export ORVALINK_CLOUD_HTTP_CA_FILE="$CERT"
unset ORVALINK_CLOUD_PUSH_PLAIN_WS
# The LAN search after the first local login asks the simulator, and the
# devices it finds are logged in with the simulator's password.
export ORVALINK_SEARCH_TARGETS="127.0.0.1:$SEARCH_PORT"
export KALMORA_DEFAULT_DEVICE_PASSWORD="$DEVICE_PASSWORD"

# The local account's password, which the first login dialog fills in (as
# dots) and the lock screen asks for: the ini's setting, else the built-in one.
LOCAL_PASSWORD=$(sed -n 's/^AdminInitialPassword=//p' "$INI" | sed -n 1p)
LOCAL_PASSWORD=${LOCAL_PASSWORD:-907315}

cat <<EOF
Kalmora demo
  data root:      $KALMORA_HOME
  local cloud:    $CLOUD  (push link wss://127.0.0.1:$CLOUD_WSS_PORT; certificate $CERT;
                  plain listener $CLOUD_PLAIN)
  devices:        camera CAM1 (port $CAM_PORT), NVR NVR1 with 4 channels (port $NVR_PORT),
                  battery camera BAT1 (port $BAT_PORT); user admin, password in $DEMO/device.pass
  cloud account:  $ACCOUNT / $ACCOUNT_PASSWORD
  local account:  admin / $LOCAL_PASSWORD (filled in by the first login dialog; the lock screen
                  asks for it; a password changed in the menu replaces it)
  QR-code login:  the phone's scan and confirmation, from another terminal:
                    curl -X POST -d '{"status":2}' $CLOUD_PLAIN/_control/scan
                    curl -X POST -d '{"status":3}' $CLOUD_PLAIN/_control/scan
  logs:           the client's $KALMORA_HOME/kalmora.log; the simulators' $DEMO/*.log
EOF

status=0
started=$SECONDS
rm -f "$DEMO/follower.pid"
export FOLLOW_CLIENT_PID_FILE="$DEMO/follower.pid"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running under xvfb-run -a (nothing is visible; run from a desktop session to see the window)."
  # The follower runs inside xvfb-run, so the display stays while a restarted client runs.
  xvfb-run -a scripts/follow-client.sh "$BIN/$CLIENT" "$@" &
else
  scripts/follow-client.sh "$BIN/$CLIENT" "$@" &
fi
# In the background, so that INT or TERM reach the cleanup at once; the
# follower goes first there and ends the client it follows.
follower=$!
wait "$follower" || status=$?
follower=""
if [ "$status" -ne 0 ]; then
  echo "run.sh: Kalmora ended with status $status; its messages are above and in $KALMORA_HOME (Kalcrash.txt, CrashDir, the logs)" >&2
elif [ $((SECONDS - started)) -lt 5 ]; then
  echo "run.sh: Kalmora ended within $((SECONDS - started)) s of its start; when another copy of it runs for this data root, that copy keeps it (see the messages above)" >&2
fi
exit "$status"
