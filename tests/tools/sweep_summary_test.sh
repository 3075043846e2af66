#!/usr/bin/env bash
# tools/sweep-summary against means and errors worked out here, in awk, from
# the folders' MD.thermo: the measurements of the last run only, cut into
# blocks, each block averaged; one replica's error is the spread of its
# block means, several replicas' the spread of their means. The table loads
# with numpy.genfromtxt(names=True), the plot is a PNG, and a point without a
# result is named and left nan.
source "$(dirname "$0")/lib.sh"
need parallel parallel
need gnuplot gnuplot-nox
/usr/bin/python3 -c 'import numpy' 2>/dev/null || skip "NumPy is not installed (apt-get install python3-numpy)"
summary="$root/tools/sweep-summary"
quantities="T_internal_K P_tail_bar P_lj rho_lj PE_per_atom_eps E_conserved_per_atom_eps V_A3 T_K"

# A quench of 5 measurements, then 10 measurements: the quench must not count.
short_template "$work/short.in"
"$sweep" "$work/short.in" --set T=60,120 --set dt=0.001,0.002 --replicas 2 --bin "$binary" --out "$work/grid" > /dev/null

# Mean and standard error of the mean of QUANTITY over the B blocks of the
# last run of one MD.thermo: prints "mean error".
block_average() {  # MD.thermo, quantity, blocks
  awk -v want="$2" -v blocks="$3" '
    NR == 1 { for (i = 2; i <= NF; i++) { if ($i == want) q = i - 1; if ($i == "run") r = i - 1 } next }
    /^#/ { next }
    { run[++n] = $r; value[n] = $q; if ($r > last) last = $r }
    END {
      for (i = 1; i <= n; i++) if (run[i] == last) kept[++m] = value[i]
      length_ = int(m / blocks)
      for (b = 0; b < blocks; b++) {
        sum = 0
        for (i = m - blocks * length_ + b * length_ + 1; i <= m - blocks * length_ + (b + 1) * length_; i++) sum += kept[i]
        block[b] = sum / length_; total += block[b]
      }
      mean = total / blocks
      for (b = 0; b < blocks; b++) squares += (block[b] - mean) ^ 2
      printf "%.12g %.12g\n", mean, sqrt(squares / (blocks - 1) / blocks)
    }' "$1"
}
# Mean and error of the replicas' means (one "mean error" line each).
spread() {
  awk '{ x[++n] = $1; sum += $1 } END { mean = sum / n; for (i = 1; i <= n; i++) s += (x[i] - mean) ^ 2
        printf "%.12g %.12g\n", mean, sqrt(s / (n - 1) / n) }'
}
# The summary's value in the row of point T, dt for a column.
summary_value() {  # summary.tsv, T, dt, column
  awk -v T="$2" -v dt="$3" -v want="$4" 'NR == 1 { sub(/^#/, ""); for (i = 1; i <= NF; i++) if ($i == want) c = i; next }
    /^#/ { next } $1 == T && $2 == dt { print $c }' "$1"
}
close_to() {  # expected, got: equal to 1e-9 of the larger, or both zero
  awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); n = (b < 0 ? -b : b); if (n > m) m = n
    exit !(d <= 1e-9 * m || (m == 0 && d == 0)) }'
}
agrees() {  # sweep folder, summary, blocks, seeds...: every quantity of every point
  local out=$1 table=$2 blocks=$3 T dt q expected mean error
  shift 3
  for T in 60 120; do
    for dt in 0.001 0.002; do
      for q in $quantities; do
        if [ $# -eq 1 ]; then
          expected="$(block_average "$out/T=$T,dt=$dt,seed=$1/MD.thermo" "$q" "$blocks")"
        else
          expected="$(for seed in "$@"; do block_average "$out/T=$T,dt=$dt,seed=$seed/MD.thermo" "$q" "$blocks"; done | spread)"
        fi
        mean="$(summary_value "$table" "$T" "$dt" "${q}_mean")"
        error="$(summary_value "$table" "$T" "$dt" "${q}_err")"
        close_to "${expected% *}" "$mean" && close_to "${expected#* }" "$error" ||
          { echo "$test_name: T=$T dt=$dt $q: expected $expected, the summary has $mean $error" >&2; return 1; }
      done
    done
  done
}

status=0
"$summary" "$work/grid" > "$work/summary.out" 2>&1 || status=$?
check "the summary of a finished sweep succeeds: $(cat "$work/summary.out")" test "$status" -eq 0
check "two replicas are combined by the spread of their means" agrees "$work/grid" "$work/grid/summary.tsv" 5 1 2
check "the header states the block count" grep -q '^# blocks=5' "$work/grid/summary.tsv"
check "the table loads with numpy.genfromtxt(names=True): one row per point, both replicas" \
  /usr/bin/python3 -c '
import sys, numpy as np
table = np.genfromtxt(sys.argv[1], names=True)
assert table.shape == (4,) and list(table["replicas"]) == [2] * 4, table
assert set(table["T"]) == {60, 120} and set(table["dt"]) == {0.001, 0.002}
assert np.all(table["T_internal_K_err"] > 0) and np.all(table["V_A3_mean"] > 0)' "$work/grid/summary.tsv"
check "the plot is a 1200 x 1500 PNG" \
  test "$(head -c 24 "$work/grid/summary.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a0000000d49484452000004b0000005dc

# One replica: its own block errors; another block count.
"$sweep" "$work/short.in" --set T=60,120 --set dt=0.001,0.002 --bin "$binary" --out "$work/single" > /dev/null
"$summary" "$work/single" --blocks 2 > /dev/null 2>&1 || true
check "one replica keeps the error of its block averages" agrees "$work/single" "$work/single/summary.tsv" 2 1

# A point whose run failed: named, its row nan, status 1; the others summed up.
rm "$work/grid/T=120,dt=0.002,seed=1/status" "$work/grid/T=120,dt=0.002,seed=2/MD.thermo"
echo 1 > "$work/grid/T=120,dt=0.002,seed=1/status"
status=0
"$summary" "$work/grid" > "$work/failed.out" 2>&1 || status=$?
check "a point without a result makes the summary exit 1" test "$status" -eq 1
check "its replicas are named: $(cat "$work/failed.out")" \
  grep -q "no result for $work/grid/T=120,dt=0.002,seed=1: status 1" "$work/failed.out"
check "its row is nan" test "$(summary_value "$work/grid/summary.tsv" 120 0.002 T_internal_K_mean)" = nan
check "the other points keep their values" test "$(summary_value "$work/grid/summary.tsv" 60 0.001 replicas)" = 2

status=0
"$summary" "$work" > "$work/none.out" 2>&1 || status=$?
check "a folder that is no sweep is refused with status 2" test "$status" -eq 2
check "the refusal says why" grep -q "no points.tsv" "$work/none.out"

finish
