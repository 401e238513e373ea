#!/usr/bin/env bash
# Soak of the station's live display: `station --simulate --probes 63` under
# Xvfb, the open button pressed (xdotool), polling at the default read
# interval of 100 ms (no set.txt), curve and acquisition off. Every sample
# period it records the station's CPU (% of one core over the period, from
# /proc/<pid>/stat), its RSS, and devsim's CPU beside it; at the end it
# prints the table and checks
#   - the last minute's RSS no more than 1 MiB above minute 10's (minute
#     1's for runs under 20 minutes): memory given back is no leak,
#   - the station's CPU of every minute after the first under 2 %.
# With --acquire, timed acquisition (every 5 x 0.1 s) and the curve (every
# 2 x 50 ms) run as well, the curve page shown: the table and the curve grow
# without bound as designed, so the run only reports CPU and RSS at minute 10
# and at the end, and how much they grew.
# With --peer, the plain Qt peer of bench/DisplayTickBench.cpp (60 line edits
# and 32 labelled bars, new readings every 100 ms) runs beside it on the same
# display, and its CPU is sampled in the same periods: what the same visible
# work costs a plain Qt program on this machine.
#
#   bench/soak.sh [--minutes N] [--build DIR] [--sample-seconds S] [--acquire]
#     --minutes N          length of the run (default 60)
#     --build DIR          build folder holding app/station and tools/devsim/devsim
#                          (default $STATION_BUILD_DIR or build/)
#     --sample-seconds S   sample period (default 60; shorter only for trying
#                          the script out)
#     --acquire            timed acquisition and the curve running
#     --wave KIND          devsim's wave for every probe (default: the simulated
#                          run's sine; "constant" for steady readings)
#     --peer               the plain Qt peer beside it (needs bench/bench_display_tick
#                          in the build folder: -DSTATION_BENCH=ON)
# Needs Xvfb and xdotool. Exit code 0 when both checks pass, 1 when one fails,
# 2 when the run could not be set up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${STATION_BUILD_DIR:-$root/build}
minutes=60
period=60
acquire=0
peer=0
wave=()
while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) minutes=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --sample-seconds) period=$2; shift 2 ;;
        --acquire) acquire=1; shift ;;
        --peer) peer=1; shift ;;
        --wave) wave=(--wave "$2"); shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "soak: $tool is not installed" >&2; exit 2; }
done
[ -x "$build/app/station" ] && [ -x "$build/tools/devsim/devsim" ] ||
    { echo "soak: build app/station and tools/devsim/devsim in $build first" >&2; exit 2; }
[ "$peer" = 0 ] || [ -x "$build/bench/bench_display_tick" ] ||
    { echo "soak: build bench/bench_display_tick in $build first (-DSTATION_BENCH=ON)" >&2; exit 2; }

# A program folder of its own: --simulate writes Db.mdb and xs.txt beside the
# executable, and finds devsim there.
work=$(mktemp -d "${TMPDIR:-/tmp}/station-soak-XXXXXX")
cp "$build/app/station" "$build/tools/devsim/devsim" "$work/"
mkdir "$work/config"

xvfb_pid="" station_pid="" devsim_pid="" peer_pid=""
cleanup() {
    for pid in $peer_pid $station_pid $devsim_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    sleep 0.5
    rm -rf "$work"
}
trap cleanup EXIT

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
# Twice as wide as the station's window: the peer's goes beside it.
Xvfb ":$display" -screen 0 2800x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb STATION_CONFIG_DIR="$work/config"

"$work/station" --simulate --probes 63 "${wave[@]}" </dev/null >"$work/station.log" 2>&1 &
station_pid=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --pid "$station_pid" --name 'Veltrano' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "soak: the main window did not appear" >&2; exit 2; }
devsim_pid=$(pgrep -P "$station_pid" -x devsim | head -1 || true)
[ -n "$devsim_pid" ] || { echo "soak: devsim did not start" >&2; exit 2; }
sleep 2 # the first layout and paint

# The open button (Button3, 150 x 40 at 176, 612 in the right-hand panel at
# 660, 0 of the first page): the station has no automation hook, so it is
# clicked. The device link window then finds devsim and closes by itself.
has_port() {
    local fd
    for fd in /proc/"$station_pid"/fd/*; do
        case "$(readlink "$fd" 2>/dev/null)" in /dev/pts/*) return 0 ;; esac
    done
    return 1
}
xdotool mousemove --window "$window" 911 662 click 1
for _ in $(seq 300); do has_port && break; sleep 0.1; done
has_port || { echo "soak: the open button opened no port" >&2; exit 2; }
sleep 10 # detection, then polling settles
if [ "$acquire" = 1 ]; then
    # The record page's timed acquisition (Button6 at 240, 28 below the page
    # tabs), then the curve page's start button (at 1055, 303), whose page
    # stays shown. The design's defaults: every 5 x 0.1 s, every 2 x 50 ms.
    xdotool mousemove --window "$window" 121 14 click 1; sleep 1
    xdotool mousemove --window "$window" 310 775 click 1; sleep 1
    xdotool mousemove --window "$window" 197 14 click 1; sleep 1
    xdotool mousemove --window "$window" 1055 303 click 1; sleep 1
    echo "soak: timed acquisition and the curve running"
fi
if [ "$peer" = 1 ]; then
    "$build/bench/bench_display_tick" --live-peer </dev/null >"$work/peer.log" 2>&1 &
    peer_pid=$!
    peer_window=""
    for _ in $(seq 100); do
        peer_window=$(xdotool search --pid "$peer_pid" 2>/dev/null | head -1 || true)
        [ -n "$peer_window" ] && break
        sleep 0.1
    done
    [ -n "$peer_window" ] || { echo "soak: the peer's window did not appear" >&2; exit 2; }
    xdotool windowmove "$peer_window" 1400 0
    sleep 2
fi
echo "soak: polling 63 probes; station pid $station_pid, devsim pid $devsim_pid, $minutes x ${period}s"

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
now() { date +%s.%N; }

declare -a cpu rss dcpu pcpu
peer_ticks() { if [ -n "$peer_pid" ]; then cpu_ticks "$peer_pid"; else echo 0; fi; }
s0=$(cpu_ticks "$station_pid") d0=$(cpu_ticks "$devsim_pid") p0=$(peer_ticks) t0=$(now)
for m in $(seq "$minutes"); do
    sleep "$period"
    kill -0 "$station_pid" 2>/dev/null || { echo "soak: the station ended in minute $m" >&2; exit 1; }
    s1=$(cpu_ticks "$station_pid") d1=$(cpu_ticks "$devsim_pid") p1=$(peer_ticks) t1=$(now)
    cpu[m]=$(awk -v a="$s0" -v b="$s1" -v t="$t0" -v u="$t1" -v hz="$hz" \
        'BEGIN { printf "%.2f", (b - a) / hz / (u - t) * 100 }')
    dcpu[m]=$(awk -v a="$d0" -v b="$d1" -v t="$t0" -v u="$t1" -v hz="$hz" \
        'BEGIN { printf "%.2f", (b - a) / hz / (u - t) * 100 }')
    pcpu[m]=$(awk -v a="$p0" -v b="$p1" -v t="$t0" -v u="$t1" -v hz="$hz" \
        'BEGIN { printf "%.2f", (b - a) / hz / (u - t) * 100 }')
    [ -n "$peer_pid" ] || pcpu[m]="-"
    rss[m]=$(rss_kib "$station_pid")
    printf 'minute %3d  station CPU %6s %%  RSS %8s KiB  devsim CPU %6s %%  peer CPU %6s %%\n' \
        "$m" "${cpu[m]}" "${rss[m]}" "${dcpu[m]}" "${pcpu[m]}"
    s0=$s1 d0=$d1 p0=$p1 t0=$t1
done

echo
printf '%6s %14s %14s %14s %14s\n' minute "station CPU %" "RSS KiB" "devsim CPU %" "peer CPU %"
for m in $(seq "$minutes"); do
    printf '%6d %14s %14s %14s %14s\n' "$m" "${cpu[m]}" "${rss[m]}" "${dcpu[m]}" "${pcpu[m]}"
done

ref=1
[ "$minutes" -ge 20 ] && ref=10
if [ "$acquire" = 1 ]; then
    echo "minute $ref: station CPU ${cpu[ref]} %, RSS ${rss[ref]} KiB"
    echo "minute $minutes: station CPU ${cpu[minutes]} %, RSS ${rss[minutes]} KiB" \
        "($(( (rss[minutes] - rss[ref]) / 1024 )) MiB more)"
    echo "records: $(sqlite3 "$work/Db.mdb" 'SELECT count(*) FROM DataTab' 2>/dev/null || echo '?')"
    exit 0
fi
status=0
growth=$(( rss[minutes] - rss[ref] ))
if [ "$growth" -le 1024 ]; then
    echo "RSS: minute $minutes is ${growth} KiB from minute $ref: at most 1 MiB more"
else
    echo "RSS: minute $minutes is ${growth} KiB from minute $ref: FAIL (over 1 MiB)"
    status=1
fi
worst=$(for m in $(seq 2 "$minutes"); do echo "${cpu[m]}"; done | sort -g | tail -1)
worst=${worst:-${cpu[1]}}
if awk -v w="$worst" 'BEGIN { exit !(w < 2.0) }'; then
    echo "CPU: the station's worst minute after the first is $worst % of one core: under 2 %"
else
    echo "CPU: the station's worst minute after the first is $worst % of one core: FAIL (2 % or more)"
    status=1
fi
exit $status
