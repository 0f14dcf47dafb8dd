#!/usr/bin/env bash
# Peak memory and CPU time per frame of a headless run of the game, short and long:
# the long run's peak must stay within 10 % of the short one's.
# Usage: bench/headless_memory.sh [velmora-desktop] [short frames] [long frames]
# (defaults: build/plain/desktop/velmora-desktop 1000 20000). Runs without the JVM, so
# the figures are the game's and the engine's alone. CPU time, not wall time: the
# machine may be shared.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/plain/desktop/velmora-desktop}
short=${2:-1000}
long=${3:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # frames -> "peak_kb cpu_seconds"
    local n=$1
    /usr/bin/time -f '%M %U %S' -o "$work/time-$n" "$bin" --assets Resources --writable "$work/w-$n" \
        --out "$work/out-$n" --frames "$n" --no-jvm >/dev/null 2>&1
    awk '{ printf "%d %.2f\n", $1, $2 + $3 }' "$work/time-$n"
}

read -r s_kb s_cpu < <(measure "$short")
read -r l_kb l_cpu < <(measure "$long")
awk -v sn="$short" -v sk="$s_kb" -v sc="$s_cpu" -v ln="$long" -v lk="$l_kb" -v lc="$l_cpu" 'BEGIN {
    printf "%6d frames: peak %7.1f MB, CPU %7.2f s, %.2f ms a frame\n", sn, sk / 1024, sc, 1000 * sc / sn
    printf "%6d frames: peak %7.1f MB, CPU %7.2f s, %.2f ms a frame\n", ln, lk / 1024, lc, 1000 * lc / ln
    growth = 100 * (lk - sk) / sk
    printf "peak growth: %+.1f %% (limit +10 %%)\n", growth
    exit growth > 10 ? 1 : 0
}'
