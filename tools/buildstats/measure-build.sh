#!/usr/bin/env bash
# Measures a cold build of the working tree: wall time, CPU seconds, lines of
# code and CPU seconds per 1,000 lines. The tree (tracked files, with their
# uncommitted changes) is copied to a fresh folder, so no build output and no
# cache helps: ccache is disabled and the build is pinned to the given cores.
#
#   tools/buildstats/measure-build.sh [options] [-- extra cmake --build args]
#     --preset P     configure and build preset P (default dev)
#     --target T     build only target T (repeatable)
#     --velko-test   run the whole `./velko test` instead of one build
#     --cores LIST   CPU list for taskset (default 0,1)
#     --jobs N       parallel jobs for the build (default: the number of cores)
#     --keep         keep the copied tree and print where it is
#
# CPU seconds (user + system of every compiler and linker) barely depend on
# what else the machine runs; wall time does. Report both.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

preset=dev
targets=()
velko_test=0
cores=0,1
jobs=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --preset) preset="$2"; shift 2 ;;
        --target) targets+=("$2"); shift 2 ;;
        --velko-test) velko_test=1; shift ;;
        --cores) cores="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        --) shift; break ;;
        *) echo "measure-build: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ -z "$jobs" ]; then
    jobs=$(taskset -c "$cores" nproc)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velko-measure.XXXXXX")
if [ "$keep" -eq 0 ]; then
    trap 'rm -rf "$work"' EXIT
fi
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$work"

# Lines of C and C++ in the tree: engine, tests, benchmarks and tools alike.
loc=$(cd "$work" && git -C "$root" ls-files --cached --others --exclude-standard \
    '*.cpp' '*.cc' '*.c' '*.h' '*.hpp' '*.inl' | (xargs -d '\n' cat 2>/dev/null || true) | wc -l)

export CCACHE_DISABLE=1
load_start=$(cut -d' ' -f1 /proc/loadavg)
timefile="$work/.time"
log="$work/.build.log"
cd "$work"
if [ "$velko_test" -eq 1 ]; then
    what="./velko test"
    status=0
    /usr/bin/time -f '%e %U %S' -o "$timefile" taskset -c "$cores" ./velko test >"$log" 2>&1 || status=$?
else
    what="preset $preset${targets[*]:+ targets ${targets[*]}}"
    cmake --preset "$preset" >/dev/null
    target_args=()
    for t in "${targets[@]}"; do target_args+=(--target "$t"); done
    status=0
    /usr/bin/time -f '%e %U %S' -o "$timefile" taskset -c "$cores" \
        cmake --build --preset "$preset" -j "$jobs" "${target_args[@]}" "$@" >"$log" 2>&1 || status=$?
fi
read -r wall user sys < <(tail -1 "$timefile")
load_end=$(cut -d' ' -f1 /proc/loadavg)

cpu=$(echo "$user + $sys" | bc)
per_kloc=$(echo "scale=3; $cpu * 1000 / $loc" | bc)
steps=$(grep -c '^\[' "$log" || true)
printf 'measured:        %s (cores %s, -j%s, ccache off, fresh tree)\n' "$what" "$cores" "$jobs"
printf 'exit status:     %s\n' "$status"
printf 'wall time:       %s s (%d min %02d s)\n' "$wall" "$(( ${wall%.*} / 60 ))" "$(( ${wall%.*} % 60 ))"
printf 'CPU time:        %s s (user %s, system %s)\n' "$cpu" "$user" "$sys"
printf 'machine load:    %s at the start, %s at the end (one-minute average)\n' "$load_start" "$load_end"
printf 'lines of code:   %s\n' "$loc"
printf 'CPU s per kLOC:  %s\n' "$per_kloc"
# The least wall time the same work takes on two free cores.
two_core=$(echo "$cpu / 2" | bc)
printf '2-core estimate: at least %s s (%d min %02d s)\n' "$two_core" "$(( two_core / 60 ))" "$(( two_core % 60 ))"
if [ "$status" -ne 0 ]; then
    kept_log="${TMPDIR:-/tmp}/velko-measure-failed.log"
    cp "$log" "$kept_log"
    echo "measure-build: the build failed; its whole log is kept in $kept_log; last lines:" >&2
    tail -30 "$log" >&2
fi
# The slowest steps, from every Ninja log in the tree. (head closes the pipe
# early; under pipefail that must not end the script.)
for ninja_log in $(find "$work/build" -name .ninja_log 2>/dev/null); do
    echo "slowest steps in ${ninja_log#"$work"/}:"
    awk -F'\t' 'NR > 1 { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$ninja_log" | sort -rn | head -8 || true
done
if [ "$keep" -eq 1 ]; then
    echo "tree kept in $work"
fi
exit "$status"
