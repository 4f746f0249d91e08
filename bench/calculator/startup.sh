#!/bin/bash
# Start-up of velmora to the first frame of its main window, and its peak
# memory, against two floors, each run N times under one X server
# (xvfb-run): bench_minimal_window, a plain Qt program that shows what
# velmora shows at start-up with the same pre-decoded icon (the fair floor),
# and bench_minimal_window --bare, one empty window (what any Qt Widgets
# program costs). Needs the Debian packages xvfb, xdotool and time.
#
#   bench/calculator/startup.sh <build-dir> [N]
#
# The time runs from just before the program is started to the first image
# put onto its window with the expected title: libvelmora_first_frame.so,
# preloaded into every program alike, logs when each window got its first
# frame; the window is found with xdotool. Peak RSS is GNU time's maximum
# resident set size, taken when the program is ended right after its frame.
set -eu

if [ "${1-}" = "--inner" ]; then
    shift
    build=$1 runs=$2 work=$3
    export QT_QPA_PLATFORM=xcb
    # One start: appends the milliseconds to the first frame and the peak
    # RSS in KiB to the program's two lists.
    start_once() {
        local name=$1 title=$2 start frame window pid child waited=0
        shift 2
        : >"$work/frames"
        start=$(date +%s%N)
        VELMORA_FRAME_LOG="$work/frames" LD_PRELOAD="$build/bin/libvelmora_first_frame.so" \
            /usr/bin/time -f '%M' -o "$work/rss" "$@" >"$work/out" 2>&1 &
        pid=$!
        until window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) \
            && frame=$(awk -v w="$window" '$1 == w { print $2; exit }' "$work/frames") && [ -n "$frame" ]; do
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
        echo $(((frame - start) / 1000000)) >>"$work/$name.ms"
        child=$(pgrep -P "$pid")
        kill -TERM "$child"
        wait "$pid" || true
        tail -n 1 "$work/rss" >>"$work/$name.kib"
    }
    summary() {
        local name=$1 ms kib middle=$(((runs + 1) / 2))
        ms=$(sort -n "$work/$name.ms")
        kib=$(sort -n "$work/$name.kib")
        printf '%-22s first frame ms: min %4d  median %4d  max %4d   peak RSS KiB: min %6d  median %6d  max %6d\n' \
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
        start_once bare-window velmora-bare "$build/bin/bench_minimal_window" --bare
        start_once bench_minimal_window velmora-floor "$build/bin/bench_minimal_window"
        start_once velmora "РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ" "$build/bin/velmora"
    done
    summary bare-window
    summary bench_minimal_window
    summary velmora
    # The ratios of the medians.
    median() { sort -n "$work/$1.ms" | sed -n "$(((runs + 1) / 2))p"; }
    awk -v v="$(median velmora)" -v f="$(median bench_minimal_window)" -v b="$(median bare-window)" \
        'BEGIN { printf "velmora / fair floor %.2f   velmora / bare window %.2f\n", v / f, v / b }'
    exit 0
fi

build=$(cd "${1:?usage: startup.sh <build-dir> [N]}" && pwd)
runs=${2:-20}
for tool in xvfb-run xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing" >&2; exit 1; }
done
for program in velmora velmora-regsvr libgraphics.so bench_minimal_window libvelmora_first_frame.so; do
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
