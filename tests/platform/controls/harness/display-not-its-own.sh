#!/bin/sh
# Runs a test program as a tester runs it on a display of their own: Xvfb
# at the size given, openbox with the system's settings started on it and
# waited for until it names itself, and the program given only DISPLAY (no
# STATION_REAL_DISPLAY), once for each filter in turn on the same display,
# as one runs a program's suites one after another.
# Usage: display-not-its-own.sh <program> <width>x<height> <filter>...
set -u
program=$1
size=$2
shift 2
dir=$(mktemp -d) || exit 1
xvfb=
wm=
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
tries=0
until grep -q '[0-9]' "$dir/display" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(head -n 1 "$dir/display")
export DISPLAY
unset STATION_REAL_DISPLAY STATION_WINDOW_MANAGER XAUTHORITY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
tries=0
until obxprop --root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '= [1-9]'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$wm" 2>/dev/null; then
        echo "openbox did not start:"; cat "$dir/openbox.log"; exit 1
    fi
    sleep 0.05
done

status=0
for filter in "$@"; do
    "$program" --gtest_filter="$filter" || status=1
done
exit $status
