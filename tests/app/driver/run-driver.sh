#!/usr/bin/env bash
# Runs station_driver for real under a virtual X server against the devsim
# command, and leaves the pictures and devsim's log in <out>.
#   tests/app/driver/run-driver.sh <build dir> <out dir>
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
link="$out/station-sim"
log="$out/devsim.log"
rm -f "$log"
"$build/tools/devsim/devsim" --link "$link" --log "$log" --wave sine &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
STATION_SERIAL_PORTS="$link" STATION_SERIAL_PORTS_ONLY=1 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/app/driver/station_driver" "$out" "$log"
