#!/usr/bin/env bash
# The play-through under many seeds in a row: runs the game tests'
# play-through (title, new game, the first biome's blocks, the bush, the
# brook, the wolf's fight, death, the life again from the save point, a
# restart) once per seed, a few at a time, and reports each seed: passed, or
# failed with the first failure line; a crash shows as a failed seed.
#
#   bench/playthrough-seeds.sh [first] [last] [jobs]   (defaults: 1 20 3)
#
# Needs the ci tree's game tests (cmake --build --preset ci).
set -uo pipefail
cd "$(dirname "$0")/.."

first=${1:-1}
last=${2:-20}
jobs=${3:-3}
tests=${VELKO_GAME_TESTS:-$PWD/build/ci/tests/velko_game_tests}
[ -x "$tests" ] || { echo "playthrough-seeds: build the ci tree's game tests first" >&2; exit 2; }

scratch=$(mktemp -d /tmp/velko-seeds.XXXXXX)
[ -n "${KEEP_LOGS:-}" ] || trap 'rm -rf "$scratch"' EXIT

run_seed() {
    local seed=$1
    VELKO_PLAYTHROUGH_SEED=$seed VELKO_TEST_ARTEFACTS="$scratch/artefacts$seed" \
        "$tests" --gtest_filter='PlayThrough.*' >"$scratch/seed$seed.log" 2>&1
    echo $? >"$scratch/seed$seed.rc"
}

for ((seed = first; seed <= last; seed++)); do
    run_seed "$seed" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait

failed=0
for ((seed = first; seed <= last; seed++)); do
    rc=$(cat "$scratch/seed$seed.rc" 2>/dev/null || echo 255)
    if [ "$rc" = 0 ]; then
        echo "seed $seed: passed"
    else
        failed=$((failed + 1))
        echo "seed $seed: FAILED (exit $rc): $(grep -m1 -A2 'Failure' "$scratch/seed$seed.log" | tr '\n' ' ' | cut -c1-240)"
    fi
done
echo "play-through seeds $first to $last: $(( last - first + 1 - failed )) passed, $failed failed"
[ "$failed" = 0 ]
