#!/usr/bin/env bash
# Runs a command (a 1080p play benchmark) with llvmpipe's two raster threads
# of every player it starts held one to each core of its pair, so that the
# kernel cannot put both on one core while the other idles: what is left
# over twice the average is the game's own or another process's.
#
#   bench/pin-raster-threads.sh FIRST SECOND COMMAND...
#   e.g. LP_NUM_THREADS=2 flock /work/notes/bench-C.lock taskset -c 6-14 \
#          bench/pin-raster-threads.sh 4 5 taskset -c 4,5 build/dev/bench/velko_bench \
#          --benchmark_filter=BossFight1080p
# (the script's own polling on other cores than the pair's).
#
# Only players descended from COMMAND are touched; each is pinned once its
# threads "llvmpipe-0" and "llvmpipe-1" exist (within 20 ms of their start).
# The pinned players are listed on standard error.
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 FIRST-CORE SECOND-CORE COMMAND..." >&2; exit 2; }
first=$1
second=$2
shift 2

"$@" &
command=$!

descends_from_command() {
    local pid=$1
    while [ "$pid" -gt 1 ]; do
        [ "$pid" = "$command" ] && return 0
        pid=$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null) || return 1
        [ -n "$pid" ] || return 1
    done
    return 1
}

declare -A pinned
while kill -0 "$command" 2>/dev/null; do
    for player in $(pgrep -x velko_player); do
        [ -n "${pinned[$player]:-}" ] && continue
        descends_from_command "$player" || continue
        zero="" one=""
        for task in /proc/"$player"/task/*; do
            case "$(cat "$task/comm" 2>/dev/null)" in
            llvmpipe-0) zero=${task##*/} ;;
            llvmpipe-1) one=${task##*/} ;;
            esac
        done
        { [ -n "$zero" ] && [ -n "$one" ]; } || continue
        taskset -p -c "$first" "$zero" >/dev/null && taskset -p -c "$second" "$one" >/dev/null &&
            echo "pin-raster-threads: player $player: llvmpipe-0 on core $first, llvmpipe-1 on core $second" >&2
        pinned[$player]=1
    done
    sleep 0.02
done
wait "$command"
