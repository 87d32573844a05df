#!/usr/bin/env bash
# Sets up, builds and runs the program: the stand-in game server, the stand-in hall and the
# client the hall starts, each with its settings and logs in one fresh temporary folder.
# Usage:
#   scripts/run.sh                    the client's window (needs a display)
#   scripts/run.sh headless [seconds] without a window: the client lists what it gets and
#                                     closes after the seconds (20), leaving a screenshot
#   scripts/run.sh deals [n] [seed]   the deal driver: n whole deals of four automatic players
#                                     (a leading number means deals too)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=window
case "${1:-}" in
  "") ;;
  headless) mode=headless; shift ;;
  deals) mode=deals; shift ;;
  [0-9]*) mode=deals ;;
  *) echo "usage: scripts/run.sh [headless [seconds] | deals [n] [seed]]" >&2; exit 2 ;;
esac

if [ "$mode" = window ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display to open the window on; scripts/run.sh headless runs without one." >&2
  exit 1
fi
seconds=20
if [ "$mode" = headless ] && [ $# -gt 0 ]; then
  case "$1" in
    *[!0-9]* | "" | 0) echo "run: headless takes a whole number of seconds, not '$1'" >&2; exit 2 ;;
  esac
  seconds=$1
fi

scripts/setup.sh
scripts/build.sh release
build=$(pwd)/build/release

if [ "$mode" = deals ]; then
  echo "run: the deal driver plays ${1:-10} whole deals with four automatic players through the rules library."
  exec "$build/tools/deal_driver" "${1:-10}" "${2:-1}"
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/vemo-run.XXXXXX")
mkdir -p "$run/program" "$run/server" "$run/root" "$run/link"
chmod 700 "$run/link"
ln -s "$build/skins" "$run/program/skins"
server_pid=""
hall_pid=""
stop() {
  trap - INT TERM EXIT
  for pid in $hall_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $hall_pid $server_pid; do
    wait "$pid" 2>/dev/null || true
  done
  echo "run: logs in $run (hall.log: the hall and the client; server/: the server's log;" \
    "program/: the client's log)"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One fresh connection key and hall key, in the server's and the hall's settings only.
connection_key=$(openssl rand -hex 16)
hall_key=$(openssl rand -hex 16)

# The server's texts are GBK too.
iconv -f UTF-8 -t GBK > "$run/server.ini" <<EOF
[Server]
Port=0
Key=$connection_key
VersionMajor=3
VersionMinor=1
[Rooms]
Ids=1
Tables=10
[Room1]
EnterText= <z=vr系统通知><c=255>欢迎来到练习房。按【开始】，自动玩家坐满空位。
[Game]
AutoFill=1
[Users]
Silver=5000
[SafeBox]
Balance=100000
EOF
VEMO_PROGRAM_DIR="$run/server" "$build/standin/vemo-server" --ini "$run/server.ini" \
  > "$run/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run: the game server did not start:" >&2
  cat "$run/server.out" >&2
  exit 1
fi

iconv -f UTF-8 -t GBK > "$run/hall.ini" <<EOF
[Hall]
Client=$build/tools/vemo-frame
Characters=$build/skins/Character
CommonImages=$build/skins/common
[Launch]
GameId=31
ServerHost=127.0.0.1
ServerPort=$port
UserId=1001
Table=0
Chair=0
DisplayName=升级
[Self]
Name=玩家1001
Silver=5000
[Room]
Id=1
ServerName=本机服务器
RoomName=练习房
[Keys]
HallKey=$hall_key
GameKey=$connection_key
EOF

export VEMO_PROGRAM_DIR="$run/program" VEMO_LINK_DIR="$run/link" VEMO_MACHINE_INI="$run/rvpk.ini"
hall=("$build/standin/vemo-hall" --ini "$run/hall.ini" --root "$run/root" --exit-with-client)
echo "run: game server on 127.0.0.1:$port, hall and client starting (logs in $run)"
if [ "$mode" = headless ]; then
  export VEMO_WINDOW=null VEMO_PROBE_SECONDS=$seconds VEMO_ARTIFACT_DIR=$run SDL_AUDIODRIVER=none
  echo "run: the client lists what it gets and closes after $seconds s"
  "${hall[@]}" > >(tee "$run/hall.log" | grep --line-buffered '^probe: ') 2>&1 &
else
  echo "run: the window shows the seats and what the client gets; 离开 or Alt+F4 leaves"
  "${hall[@]}" > "$run/hall.log" 2>&1 &
fi
hall_pid=$!
status=0
wait "$hall_pid" || status=$?
hall_pid=""
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""
wait  # the output's filter
if [ "$mode" = headless ] && ! grep -q '^probe: screenshot: ' "$run/hall.log"; then
  echo "run: the client left no screenshot" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit $status
