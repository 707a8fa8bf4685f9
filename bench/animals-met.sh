#!/usr/bin/env bash
# Animals met per minute of play: runs the player without pictures from a new
# game, the deer running right and jumping every second and a half, for the
# given seconds of play under each seed, and counts the animals that came
# within 12 units of it (the player logs each once with VELKO_COUNT_ANIMALS).
#
#   bench/animals-met.sh [seconds] [seeds...]     (defaults: 200, seeds 1 to 5)
#
# Needs the dev tree's player and content (`./velko content`), or another
# player and data given as VELKO_PLAYER and VELKO_DATA. Prints each run's
# count and species, then the mean per minute.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-200}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)

player=${VELKO_PLAYER:-$PWD/build/dev/Application/Shell/velko_player}
data=${VELKO_DATA:-$PWD/build/dev/Application/Shell/Data}
[ -x "$player" ] && [ -f "$data/mainData" ] || { echo "animals-met: build the player and its content first (./velko content)" >&2; exit 2; }

scratch=$(mktemp -d /tmp/velko-animals.XXXXXX)
[ -n "${KEEP_LOGS:-}" ] || trap 'rm -rf "$scratch"' EXIT

# The title takes its key at frame 30 and fades for 108 frames; control comes
# 4.25 s into the play scene.
title=138
frames=$((title + 255 + seconds * 60))
input="$scratch/run.input"
{
    echo "30 key down space"
    echo "32 key up space"
    echo "$((title + 60)) key down right"
    for ((f = title + 300; f < frames; f += 90)); do
        echo "$f key down up"
        echo "$((f + 10)) key up up"
    done
} >"$input"

total=0
minutes=0
for seed in "${seeds[@]}"; do
    home="$scratch/home$seed"
    mkdir -p "$home"
    log="$scratch/run$seed.log"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        VELKO_COUNT_ANIMALS=${VELKO_COUNT_ANIMALS:-1} "$player" -dataPath "$data" -batchmode -fixed-fps 60 -random-seed "$seed" \
        -frames "$frames" -input-script "$input" >"$log" 2>&1 || { echo "animals-met: seed $seed failed" >&2; tail -20 "$log" >&2; exit 1; }
    summary=$(grep -o 'worldBoot: [0-9]* animals met in [0-9.]* s of play' "$log" | tail -1)
    met=$(echo "$summary" | awk '{print $2}')
    played=$(echo "$summary" | awk '{print $6}')
    species=$(grep -o 'frame [0-9]* met [A-Za-z0-9()]*' "$log" | sed 's/.* met //; s/(Clone)//' | sort | uniq -c | awk '{printf "%s %s, ", $2, $1}')
    first=$(grep -m1 -o 'frame [0-9]* met' "$log" | awk '{print $2}')
    echo "seed $seed: ${met:-0} animals in ${played:-0} s of play; first at frame ${first:-none}; ${species%, }"
    total=$((total + ${met:-0}))
    minutes=$(awk -v m="$minutes" -v s="${played:-0}" 'BEGIN{print m + s / 60}')
done
awk -v t="$total" -v m="$minutes" 'BEGIN{ if (m > 0) printf "animals met per minute of play: %.2f (%d in %.1f min)\n", t / m, t, m }'
