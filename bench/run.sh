#!/usr/bin/env bash
# Runs the benchmarks and prints each figure beside its floor, with the ratio,
# its goal and whether it is met:
#
#   bash bench/run.sh [RUNS [PAIRS]]
#
# RUNS: start-ups of each program (default 20); PAIRS: displays of a reading
# and of its floor (default 100). XOLPA_BUILD names another build folder than
# build/.
#
# - a whole reading (ReadHoroscope, shipped data of build/xolpa) against the
#   same report's file round trip;
# - WriteSection in a book of 1,000,000 records against reading the section
#   at its known offset, and the records read before the copy;
# - start-up to the menu on screen (offscreen platform) and peak memory there,
#   against a bare Qt Widgets window of the menu's size with the same picture;
# - the wait a user feels, from the fourth digit of the year typed to the
#   display painted, against a bare window of the display's size painting the
#   same summary, report and pictures; and the processor time used meanwhile.
#
# Builds what it needs first. The machines are shared: read the ratios, not
# the times; each pair is measured side by side, interleaved, and medians are
# taken.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
pairs=${2:-100}
build=${XOLPA_BUILD:-build}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target xolpa xolpa-bench bench-menu-start bench-bare-window bench-display-wait >/dev/null

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# RATIO GOAL: the ratio, its goal and the verdict.
verdict() {
    awk -v r="$1" -v g="$2" 'BEGIN { printf "rapport %.2f (cible <= %s) : %s\n", r, g, (r <= g) ? "atteinte" : "manquée" }'
}

echo "Moteur (médianes de 9 répétitions entrelacées, en µs) :"
json=$("$build/bench/xolpa-bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null)
field() { # BENCHMARK KEY: the median's value
    echo "$json" | awk -v name="$1_median" -v key="\"$2\":" '
        $1 == "\"name\":" { current = $2; gsub(/[",]/, "", current) }
        current == name && $1 == key { value = $2; gsub(/,/, "", value); print value + 0 }'
}
reading=$(field BM_Reading real_time)
floor=$(field BM_Floor real_time)
section=$(field BM_WriteSection real_time)
direct=$(field BM_DirectSection real_time)
reads=$(field BM_WriteSection reads_before_copy)
limit=$(field BM_WriteSection limit)
printf '  lecture complète      %8.1f   aller-retour du fichier %8.1f   %s\n' \
    "$reading" "$floor" "$(verdict "$(ratio "$reading" "$floor")" 2.5)"
printf '  WriteSection (10^6)   %8.1f   lecture directe         %8.1f   %s\n' \
    "$section" "$direct" "$(verdict "$(ratio "$section" "$direct")" 2)"
printf '  enregistrements lus avant la copie %d   limite floor(log2 N) + 2 = %d   %s\n' \
    "${reads%.*}" "${limit%.*}" "$(verdict "$(ratio "$reads" "$limit")" 1)"

# One start-up: wall time in µs and the peak memory the program reports at its
# first paint, in kB.
startOnce() {
    local start end out
    start=$(date +%s%N)
    out=$(cd "$build/xolpa" && QT_QPA_PLATFORM=offscreen "../bench/$1" 2>/dev/null)
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) ${out##* }"
}
declare -A times rss
for p in bench-menu-start bench-bare-window; do times[$p]=""; rss[$p]=""; done
for ((i = 0; i < runs; i++)); do
    for p in bench-menu-start bench-bare-window; do # interleaved, so that load hits both
        read -r t m < <(startOnce "$p")
        times[$p]+="$t"$'\n'
        rss[$p]+="$m"$'\n'
    done
done
menuTime=$(printf '%s' "${times[bench-menu-start]}" | median)
bareTime=$(printf '%s' "${times[bench-bare-window]}" | median)
menuRss=$(printf '%s' "${rss[bench-menu-start]}" | median)
bareRss=$(printf '%s' "${rss[bench-bare-window]}" | median)
echo "Démarrage jusqu'au menu affiché (plate-forme offscreen, médianes de $runs lancements) :"
printf '  temps     menu %7.1f ms   fenêtre nue %7.1f ms   %s\n' \
    "$(ratio "$menuTime" 1000)" "$(ratio "$bareTime" 1000)" "$(verdict "$(ratio "$menuTime" "$bareTime")" 1.5)"
printf '  mémoire   menu %7d ko   fenêtre nue %7d ko   %s\n' \
    "$menuRss" "$bareRss" "$(verdict "$(ratio "$menuRss" "$bareRss")" 1.3)"

# The program itself, which only ends from its menu: its peak memory once the
# menu has been shown, read from /proc before it is stopped.
(cd "$build/xolpa" && QT_QPA_PLATFORM=offscreen exec ./xolpa >/dev/null 2>&1) &
pid=$!
sleep 2
programRss=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo "?")
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
printf '  contrôle : le programme xolpa lui-même, 2 s après son lancement : %s ko\n' "$programRss"

echo "Attente ressentie, du quatrième chiffre de l'année tapé à l'horoscope affiché (plate-forme offscreen, médianes de $pairs paires) :"
if ! out=$(cd "$build/xolpa" && QT_QPA_PLATFORM=offscreen ../bench/bench-display-wait "$pairs" 2>&1); then
    printf '%s\n' "$out" >&2
    exit 1
fi
read -r _ display _ bare _ displayCpu _ bareCpu <<<"$(printf '%s\n' "$out" | grep '^display_us')"
printf '  affichage frmAffich %7.2f ms   fenêtre nue %7.2f ms   %s\n' \
    "$(ratio "$display" 1000)" "$(ratio "$bare" 1000)" "$(verdict "$(ratio "$display" "$bare")" 1.3)"
# The processor time used during the same waits: what the load of other
# programs on a shared machine disturbs less than the waits themselves.
printf '  (temps processeur   %7.2f ms                %7.2f ms   rapport %.2f)\n' \
    "$(ratio "$displayCpu" 1000)" "$(ratio "$bareCpu" 1000)" "$(ratio "$displayCpu" "$bareCpu")"
