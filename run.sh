#!/usr/bin/env bash
# Installs what is missing, builds (the benchmarks too), and starts the program. Without a
# display it runs the sample own-dataset study with the command-line program and says where its
# results are.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBEL_BENCH_IN_ALL=ON >/dev/null
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/gui/nimbel "$@"
fi
# No display: the sample own-dataset study, in a base and data folder of its own under build/.
echo "No display found: running the sample own-dataset study with nimbel-cli instead."
cli=build/src/cli/nimbel-cli
run_dir=build/sample-study
"$cli" --base "$run_dir/base" --data "$run_dir/data" import build/sample/sample_dataset.xlsx --yes
"$cli" --base "$run_dir/base" --data "$run_dir/data" study --mode OD --yes --keep "$run_dir/results" \
  --report "$run_dir/results/report.pdf" "$@"
echo
echo "Results: $(cd "$run_dir/results" && pwd) (MESJOUR, RESULTAT, RESULTATB, EVINF: .DBF with .CDX;"
echo "  report.pdf: the printed results report, 37 pages)"
echo "Settings and exports: $(cd "$run_dir/base" && pwd)"
