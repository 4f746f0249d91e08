#!/bin/bash
# Start-up of velmora to its first mapped main window, and its peak memory,
# against the floor program bench_minimal_window, each run N times under one
# X server (xvfb-run). Needs the Debian packages xvfb, xdotool and time.
#
#   bench/calculator/startup.sh <build-dir> [N]
#
# The time runs from just before the program is started to the moment its
# window with the expected title is mapped (polled with xdotool, a few
# milliseconds per poll); Qt paints the first frame on the expose that
# follows the mapping. Peak RSS is GNU time's maximum resident set size,
# taken when the program is ended right after its window appeared.
set -eu

if [ "${1-}" = "--inner" ]; then
    shift
    build=$1 runs=$2 work=$3
    export QT_QPA_PLATFORM=xcb
    # One start: appends the milliseconds to the mapped window and the peak
    # RSS in KiB to the program's two lists.
    start_once() {
        local name=$1 title=$2 program=$3 start now pid child waited=0
        start=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/rss" "$program" >"$work/out" 2>&1 &
        pid=$!
        until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
            if ! kill -0 "$pid" 2>/dev/null; then
                echo "$name ended before its window appeared:" >&2
                cat "$work/out" >&2
                exit 1
            fi
            waited=$((waited + 1))
            if [ "$waited" -gt 5000 ]; then
                echo "$name: no window \"$title\"" >&2
                kill "$pid"
                exit 1
            fi
        done
        now=$(date +%s%N)
        echo $(((now - start) / 1000000)) >>"$work/$name.ms"
        child=$(pgrep -P "$pid")
        kill -TERM "$child"
        wait "$pid" || true
        tail -n 1 "$work/rss" >>"$work/$name.kib"
    }
    summary() {
        local name=$1 ms kib middle=$(((runs + 1) / 2))
        ms=$(sort -n "$work/$name.ms")
        kib=$(sort -n "$work/$name.kib")
        printf '%-22s start-up ms: min %4d  median %4d  max %4d   peak RSS KiB: min %6d  median %6d  max %6d\n' \
            "$name" "$(head -n 1 <<<"$ms")" "$(sed -n "${middle}p" <<<"$ms")" "$(tail -n 1 <<<"$ms")" \
            "$(head -n 1 <<<"$kib")" "$(sed -n "${middle}p" <<<"$kib")" "$(tail -n 1 <<<"$kib")"
    }
    # The server may still be coming up when xvfb-run starts this script.
    for ((i = 0; i < 500; i++)); do
        xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.01
    done
    # Interleaved, so that a change in the machine's load falls on both.
    for ((i = 0; i < runs; i++)); do
        start_once bench_minimal_window velmora-floor "$build/bin/bench_minimal_window"
        start_once velmora "РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ" "$build/bin/velmora"
    done
    summary bench_minimal_window
    summary velmora
    exit 0
fi

build=$(cd "${1:?usage: startup.sh <build-dir> [N]}" && pwd)
runs=${2:-20}
for tool in xvfb-run xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing" >&2; exit 1; }
done
for program in velmora velmora-regsvr libgraphics.so bench_minimal_window; do
    [ -e "$build/bin/$program" ] || { echo "startup.sh: $build/bin/$program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# velmora finds the chart control through the class registry.
export VELMORA_REGISTRY="$work/registry"
mkdir "$VELMORA_REGISTRY"
"$build/bin/velmora-regsvr" "$build/bin/libgraphics.so"
echo "$runs runs each, $(nproc) processors, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" --inner "$build" "$runs" "$work"
