#!/usr/bin/env bash
# tools/sweep-summary against means and errors worked out here, in awk, from
# the folders' MD.thermo: the measurements of the last run only, cut into
# blocks, each block averaged; one replica's error is the spread of its
# block means, several replicas' the spread of their means. The table loads
# with numpy.genfromtxt(names=True), the plot is a PNG, and a point without a
# result is named and left nan. Values and folders of any text reach gnuplot
# as text, never as commands; a damaged replica is named and left out; a
# failed plot keeps the picture it would have replaced, and so does a
# picture cut off by a full disk; a failing standard output or a NumPy that
# does not load is said as what it is.
source "$(dirname "$0")/lib.sh"
need parallel parallel
need gnuplot gnuplot-nox
/usr/bin/python3 -c 'import numpy' 2>/dev/null || skip "NumPy is not installed (apt-get install python3-numpy)"
summary="$root/tools/sweep-summary"
quantities="T_internal_K P_tail_bar P_lj rho_lj PE_per_atom_eps E_conserved_per_atom_eps V_A3 T_K P_bar"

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
while IFS='|' read -r column meaning; do
  check "a header comment says what $column is" grep -q "^# columns: .*$column: $meaning" "$work/grid/summary.tsv"
done <<'CASES'
replicas|how many had a result
measurements|how many their last runs had
NAME_mean, NAME_err|mean and standard error of the column NAME of MD.thermo
CASES
check "the table loads with numpy.genfromtxt(names=True): one row per point, both replicas" \
  /usr/bin/python3 -c '
import sys, numpy as np
table = np.genfromtxt(sys.argv[1], names=True)
assert table.shape == (4,) and list(table["replicas"]) == [2] * 4, table
assert set(table["T"]) == {60, 120} and set(table["dt"]) == {0.001, 0.002}
assert np.all(table["T_internal_K_err"] > 0) and np.all(table["V_A3_mean"] > 0)' "$work/grid/summary.tsv"
check "the plot is a 1200 x 1875 PNG, five rows of panels" \
  test "$(head -c 24 "$work/grid/summary.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a0000000d49484452000004b000000753

# One replica: its own block errors; another block count.
"$sweep" "$work/short.in" --set T=60,120 --set dt=0.001,0.002 --bin "$binary" --out "$work/single" > /dev/null
"$summary" "$work/single" --blocks 2 > /dev/null 2>&1 || true
check "one replica keeps the error of its block averages" agrees "$work/single" "$work/single/summary.tsv" 2 1
# 3 blocks of 10 measurements: the mean and the error both of the last 9.
"$summary" "$work/single" --blocks 3 > /dev/null 2>&1 || true
check "blocks that do not divide the run drop its first measurements from the mean and the error" \
  agrees "$work/single" "$work/single/summary.tsv" 3 1

# The page's title names the sweep, its points and replicas, and what the
# error bars are; gnuplot gets the script through a stand-in that keeps it.
mkdir "$work/bin"
printf '#!/bin/sh\ntee "$PLOT_SCRIPT" | %s "$@"\n' "$(command -v gnuplot)" > "$work/bin/gnuplot"
chmod +x "$work/bin/gnuplot"
cp -r "$work/grid" "$work/mixed"
echo 1 > "$work/mixed/T=60,dt=0.001,seed=2/status"
titled() {  # sweep folder, summary's options, then the parts of the title
  local out=$1 options=$2 part title
  shift 2
  # shellcheck disable=SC2086
  PLOT_SCRIPT="$work/plot.gp" PATH="$work/bin:$PATH" "$summary" "$out" $options > /dev/null 2>&1 || true
  # The title as gnuplot reads it, from the script's multiplot line.
  title="$(gnuplot -e "print $(sed -n 's/^set multiplot layout 5,2 title \(.*\) noenhanced.*/\1/p' "$work/plot.gp")" 2>&1)"
  for part in "$@"; do
    [[ $title == *"$part"* ]] || { echo "$test_name: no '$part' in the title: $title" >&2; return 1; }
  done
}
while IFS='|' read -r out options points bars; do
  check "the title of $out says '$points' and '$bars'" titled "$work/$out" "$options" "$points" "$bars"
done <<'CASES'
grid||grid: 4 points of T, dt, 2 replicas a point|error bars: standard error of the replicas' means
single|--blocks 2|single: 4 points of T, dt, 1 replica a point|error bars: standard error from the 2 block averages of the run
mixed||mixed: 4 points of T, dt, 1 to 2 replicas a point|standard error of the replicas' means; a point of 1 replica: from the 5 block averages
CASES
check "the title's second line says the means are over each replica's last run" \
  titled "$work/grid" "" $'2 replicas a point\nmeans over each replica\'s last run;'

# --x puts another swept name along the picture's x axis, one line for each
# value of the others; the table stays as it was. A name the sweep has not
# is refused before anything is written.
cp "$work/grid/summary.tsv" "$work/grid-summary.tsv"
PLOT_SCRIPT="$work/plot-x.gp" PATH="$work/bin:$PATH" "$summary" "$work/grid" --x dt > /dev/null 2>&1 || true
check "with --x dt the x axis is dt" grep -qx "set xlabel 'dt' noenhanced" "$work/plot-x.gp"
check "... a line for each temperature" \
  test "$(grep -o "title 'T=[0-9]*'" "$work/plot-x.gp" | sort -u | tr '\n' ' ')" = "title 'T=120' title 'T=60' "
check "... and the table as without it" cmp -s "$work/grid/summary.tsv" "$work/grid-summary.tsv"
status=0
"$summary" "$work/grid" --x P > "$work/x.out" 2>&1 || status=$?
check "--x of a name not swept is refused: $(cat "$work/x.out")" test "$status" -eq 2 -a \
  "$(cat "$work/x.out")" = "sweep-summary: --x P: the sweep's names are T, dt"

# One damaged replica of the point T=120, dt=0.002: it is named with its file
# and left out, the point keeps the other replica's result, status 1. Each
# case damages a copy of the sweep, in the replica's folder.
damaged() {  # damage (shell, in the folder), expected message
  rm -rf "$work/damaged"
  cp -r "$work/grid" "$work/damaged"
  local replica="$work/damaged/T=120,dt=0.002,seed=1" status=0
  (cd "$replica" && eval "$1")
  "$summary" "$work/damaged" > "$work/damaged.out" 2>&1 || status=$?
  [ "$status" -eq 1 ] && grep -qF "no result for $replica: $2: left out" "$work/damaged.out" &&
    ! grep -q "Traceback\|Warning" "$work/damaged.out" &&
    [ "$(summary_value "$work/damaged/summary.tsv" 120 0.002 replicas)" = 1 ] &&
    close_to "$(block_average "$work/damaged/T=120,dt=0.002,seed=2/MD.thermo" P_lj 5 | cut -d ' ' -f 1)" \
      "$(summary_value "$work/damaged/summary.tsv" 120 0.002 P_lj_mean)" &&
    [ "$(summary_value "$work/damaged/summary.tsv" 60 0.001 replicas)" = 2 ] && [ -s "$work/damaged/summary.png" ] ||
    { echo "$test_name: the summary said (status $status): $(cat "$work/damaged.out")" >&2; return 1; }
}
while IFS='|' read -r damage message; do
  check "a replica with $damage is left out, named" damaged "$damage" "$message"
done <<'CASES'
head -n 1 MD.thermo > header && mv header MD.thermo|its MD.thermo holds no measurement: the answers made no MD or QUENCH run
: > MD.thermo|its MD.thermo is empty
rm MD.thermo && mkdir MD.thermo|its MD.thermo cannot be read (Is a directory)
awk 'NR == 20 { $17 = "*********" } { print }' MD.thermo > log && mv log MD.thermo|its MD.thermo line 20 has P_lj '*********', not a finite number
awk 'NR == 16 { $7 = "inf" } { print }' MD.thermo > log && mv log MD.thermo|its MD.thermo line 16 has T_K 'inf', not a finite number
rm status|it has not finished (stopped, or still running)
find . -type f ! -name run.in -delete|it has not run
echo 1 > status && printf 'argonmd: the temperature must be positive\nlast words\n' > messages.txt|status 1: argonmd: the temperature must be positive
CASES
# The fields those cases damage, by the header's names (after its "#"), and
# the lines of the last run (after its quench, 5 measurements).
check "field 17 of MD.thermo is P_lj, 7 is T_K" \
  test "$(head -n 1 "$work/grid/T=60,dt=0.001,seed=1/MD.thermo" | awk '{ print $18, $8 }')" = "P_lj T_K"
check "lines 13 to 22 of MD.thermo are the last run" \
  test "$(awk 'NR == 12 { print $2 } NR == 13 || NR == 22 { print $1 } END { print NR }' "$work/grid/T=60,dt=0.001,seed=1/MD.thermo" | xargs)" = "run 1 10 22"

# A point whose run failed: named, its row nan, status 1; the others summed up.
rm "$work/grid/T=120,dt=0.002,seed=1/status" "$work/grid/T=120,dt=0.002,seed=2/MD.thermo"
echo 1 > "$work/grid/T=120,dt=0.002,seed=1/status"
status=0
"$summary" "$work/grid" > "$work/failed.out" 2>&1 || status=$?
check "a point without a result makes the summary exit 1" test "$status" -eq 1
check "its replicas are named: $(cat "$work/failed.out")" \
  grep -q "no result for $work/grid/T=120,dt=0.002,seed=1: status 1:" "$work/failed.out"
# A point ended by a signal (the shell's status 128 + 15) is named with it.
echo 143 > "$work/grid/T=120,dt=0.002,seed=1/status"
"$summary" "$work/grid" > "$work/killed.out" 2>&1 || true
check "a point ended by a signal is named with it: $(cat "$work/killed.out")" \
  grep -q "seed=1: status 143, killed by SIGTERM" "$work/killed.out"
echo 1 > "$work/grid/T=120,dt=0.002,seed=1/status"
check "its row is nan" test "$(summary_value "$work/grid/summary.tsv" 120 0.002 T_internal_K_mean)" = nan
check "the other points keep their values" test "$(summary_value "$work/grid/summary.tsv" 60 0.001 replicas)" = 2

# A point the program refused (a negative temperature): named with the
# program's own message, as the sweep named it.
"$sweep" "$work/short.in" --set T=-5 --set dt=0.001 --bin "$binary" --out "$work/refused" > /dev/null 2>&1 || true
"$summary" "$work/refused" > "$work/refused.out" 2>&1 || true
check "a refused point is named with the program's message: $(cat "$work/refused.out")" \
  grep -q "no result for $work/refused/T=-5,dt=0.001,seed=1: status 1: argonmd: .*-5.*: left out" "$work/refused.out"

# Values and a folder holding what gnuplot's double-quoted strings would
# run or end: backquotes, quotes, $ and (in the folder: a value holds none)
# blanks. The label sits after the temperature on its line, where the
# dialog ignores it.
sed 's/^{T}$/60 {label}/' "$work/short.in" > "$work/labelled.in"
odd="$work/odd \`touch $work/pwned-by-folder\` \"q' \$HOME"
labels=('"a' 'b"c"' "\`touch\${IFS}$work/pwned-by-value\`" "it's\$HOME\"x")
"$sweep" "$work/labelled.in" --set dt=0.001,0.002 --set "label=$(IFS=,; echo "${labels[*]}")" --bin "$binary" \
  --out "$odd" > "$work/odd.out" 2>&1
status=0
"$summary" "$odd" > "$work/odd-summary.out" 2>&1 || status=$?
check "the summary of odd values in an odd folder succeeds: $(cat "$work/odd-summary.out")" test "$status" -eq 0
check "no backquote ran a command" test ! -e "$work/pwned-by-value" -a ! -e "$work/pwned-by-folder"
check "the odd folder gets its plot" test -s "$odd/summary.png"
check "each odd value keeps its own row with its replica" test "$(awk -F '\t' '!/^#/ { print $2 "|" $3 }' "$odd/summary.tsv" | sort)" = \
  "$(for label in "${labels[@]}"; do printf '%s|1\n' "$label" "$label"; done | sort)"

# A blank line in points.tsv is named and passed over.
rm -rf "$work/blank"
cp -r "$work/single" "$work/blank"
sed -i '2i\\' "$work/blank/points.tsv"
status=0
"$summary" "$work/blank" > "$work/blank.out" 2>&1 || status=$?
check "a blank line in points.tsv is named: $(cat "$work/blank.out")" \
  grep -q "points.tsv line 2 is no point (1 fields where the header has 4): left out" "$work/blank.out"
check "the blank line makes the summary exit 1, the points summed up" \
  test "$status" -eq 1 -a "$(grep -vc '^#' "$work/blank/summary.tsv")" -eq 4

# summary.tsv that cannot be replaced: one line, status 2.
rm -rf "$work/blank/summary.tsv" && mkdir "$work/blank/summary.tsv"
status=0
"$summary" "$work/blank" > "$work/directory.out" 2>&1 || status=$?
check "summary.tsv as a folder is refused in a line: $(cat "$work/directory.out")" \
  test "$status" -eq 2 -a "$(grep -c "cannot write $work/blank/summary.tsv: Is a directory" "$work/directory.out")" -eq 1

# A plot that cannot be drawn (no point has a result) removes the picture
# of the last summary, which no longer matches; the table is replaced all
# the same.
test -s "$work/single/summary.png"
for status_file in "$work"/single/*/status; do echo 1 > "$status_file"; done
status=0
"$summary" "$work/single" > "$work/unplotted.out" 2>&1 || status=$?
check "a plot without any result says so, status 1: $(cat "$work/unplotted.out")" \
  test "$status" -eq 1 -a "$(grep -c "no point has a result yet: no plot" "$work/unplotted.out")" -eq 1 -a \
  "$(grep -c "gnuplot" "$work/unplotted.out")" -eq 0
check "the earlier picture is removed, said: $(cat "$work/unplotted.out")" test ! -e "$work/single/summary.png" -a \
  "$(grep -c "^sweep-summary: .*: no plot; $work/single/summary.png, the picture of an earlier summary, is removed$" \
    "$work/unplotted.out")" -eq 1
check "the table is replaced, its rows nan" test "$(summary_value "$work/single/summary.tsv" 60 0.001 P_lj_mean)" = nan
check "no temporary file is left" test -z "$(find "$work/single" -maxdepth 1 -name '.*')"

# One value swept: a plot of single points with their error bars, no
# complaint about the empty range.
"$sweep" "$work/short.in" --set T=60 --set dt=0.001 --replicas 3 --bin "$binary" --out "$work/one" > /dev/null
status=0
"$summary" "$work/one" > "$work/one.out" 2>&1 || status=$?
check "a sweep of one value is summed up and plotted: $(cat "$work/one.out")" \
  test "$status" -eq 0 -a -s "$work/one/summary.png" -a "$(grep -c "sweep-summary:" "$work/one.out")" -eq 0

# The axes' ticks, in the script gnuplot gets: a flat axis (one swept value,
# the density at constant volume) has one tick, at its value, and an axis
# narrow for its values labels enough digits to tell its ticks apart; the
# points without a result, not drawn, do not stretch the x axis.
"$sweep" "$work/short.in" --set T=60,-5 --set dt=0.001 --bin "$binary" --out "$work/half" > /dev/null 2>&1 || true
cp -r "$work/one" "$work/narrow"
for replica in "$work"/narrow/*/; do  # the conserved energy 1000 + 1e-7 * line number
  awk 'NR == 1 { for (i = 2; i <= NF; i++) if ($i == "E_conserved_per_atom_eps") c = i - 1 }
       NR > 1 && !/^#/ { $c = sprintf("%.10f", 1000 + 1e-7 * NR) } { print }' "$replica/MD.thermo" > "$replica/log"
  mv "$replica/log" "$replica/MD.thermo"
done
ticks() {  # sweep folder, the axis label before the panel's ticks ('' for x), expected ERE
  PLOT_SCRIPT="$work/plot.gp" PATH="$work/bin:$PATH" "$summary" "$1" > /dev/null 2>&1 || true
  local line
  if [ -z "$2" ]; then line="$(grep -A1 '^set xlabel' "$work/plot.gp" | tail -n 1)"
  else line="$(grep -A1 -F "set ylabel '$2'" "$work/plot.gp" | tail -n 1)"; fi
  grep -Eq "$3" <<< "$line" || { echo "$test_name: $1: the ticks are set by: $line" >&2; return 1; }
}
while IFS='|' read -r out label expected; do
  check "the ticks of $out ${label:-x} match $expected" ticks "$work/$out" "$label" "$expected"
done <<'CASES'
one||set xtics \(60\);
half||set xtics \(60\);
grid|rho (sigma^{-3})|set ytics \(0\.836926[0-9]*\);
grid|T (K)|set ytics autofreq; set format y '% h'$
narrow|conserved energy (epsilon/atom)|set format y '%\.(9|1[0-5])h'$
CASES
check "a sweep with failed points says how many have a result" titled "$work/half" "" "2 points (1 with a result) of T, dt"

# The summary takes each replica's last run: points whose last runs are not
# of one kind (a quench where the MD run made no measurement, CONSTP among
# CONSTV, another length) are named in one note, and so is a sweep whose
# last runs are all quenches; the table and the exit status are as ever.
printf '3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n0.001\n{T}\nQUENCH\nCONSTV\n10\n5\nMD\n{ens}\n10\n{n}\n{P}\nN\nN\nN\nEXIT\n' \
  > "$work/kinds.in"
kinds() {  # sweep folder, expected notes (one a line, '' for none), then the sweep's --set options
  local name=$1 out="$work/$1" expected=$2 status=0
  shift 2
  "$sweep" "$work/kinds.in" "$@" --set P=1e5 --bin "$binary" --out "$out" > /dev/null 2>&1
  "$summary" "$out" > "$out.out" 2> "$out.err" || status=$?
  # (The CONSTP point's box swings from its start: a note of its own, below.)
  [ "$status" -eq 0 ] && [ "$(grep -v 'swung far from where' "$out.err")" = "$expected" ] &&
    [ "$(grep -vc '^#' "$out/summary.tsv")" -eq 2 ] ||
    { echo "$test_name: $name: status $status, said: $(cat "$out.err")" >&2; return 1; }
}
while IFS='|' read -r out sets expected; do
  # shellcheck disable=SC2086
  check "the last runs of $out: '$expected'" kinds "$out" "$expected" $sets
done <<'CASES'
quench-among-md|--set T=60 --set ens=CONSTV --set n=0,10|sweep-summary: note: the last run of T=60,ens=CONSTV,n=0,P=1e5,seed=1 is a CONSTV quench of 5 measurements, of the other a CONSTV MD run of 10 measurements: the summary takes each replica's last run
constp-among-constv|--set T=60 --set ens=CONSTV,CONSTP --set n=10|sweep-summary: note: the last run of T=60,ens=CONSTP,n=10,P=1e5,seed=1 is a CONSTP MD run of 10 measurements, of the other a CONSTV MD run of 10 measurements: the summary takes each replica's last run
lengths|--set T=60 --set ens=CONSTV --set n=10,20|sweep-summary: note: the last run of T=60,ens=CONSTV,n=10,P=1e5,seed=1 is a CONSTV MD run of 10 measurements, of the other a CONSTV MD run of 20 measurements: the summary takes each replica's last run
only-quenches|--set T=60,70 --set ens=CONSTV --set n=0|sweep-summary: note: every point's last run is a quench (its MD run made no measurement?): the summary describes the quenches
all-alike|--set T=60,70 --set ens=CONSTV --set n=10|
CASES

# A sweep of {rho} through a template, then its summary, whose one note
# quotes the first line of the program's that a pattern finds in the
# messages of one point.
noted() {  # template, values of rho, the point's rho, pattern, expected start of the note
  local out="$work/noted-$(basename "$1" .in)-$2" status=0 first
  "$sweep" "$1" --set "rho=$2" --bin "$binary" --out "$out" > /dev/null 2>&1
  "$summary" "$out" > /dev/null 2> "$out.err" || status=$?
  first="$(grep -m 1 "$4" "$out/rho=$3,seed=1/messages.txt")"
  [ "$status" -eq 0 ] && [ -n "$first" ] && [ "$(cat "$out.err")" = "$5 \"$first\"" ] ||
    { echo "$test_name: rho=$2: status $status, said: $(cat "$out.err")" >&2; return 1; }
}

# The program's warnings (a density typed in g/cm3) reach the summary's
# user: one note names a few of the points that have them, with the first.
printf '3\nFCC\n{rho}\n3.405\n119.8\n39.948\n0.001\n60\nQUENCH\nCONSTV\n10\n5\nMD\nCONSTV\n10\n10\nN\nN\nN\nEXIT\n' \
  > "$work/density.in"
while IFS='|' read -r values note; do
  check "warnings of rho=$values: '$note'" \
    noted "$work/density.in" "$values" 1.4 "^argonmd: warning: the reduced density" "$note"
done <<'CASES'
2.12e22,1.4|sweep-summary: note: 1 point has warnings from argonmd (rho=1.4,seed=1):
1.4,1.5,2.12e22,1.6,1.7|sweep-summary: note: 4 points have warnings from argonmd (rho=1.4,seed=1, rho=1.5,seed=1, rho=1.6,seed=1 and 1 more):
CASES

# A constant-pressure box started far from its equilibrium swings about
# it, and the program notes it: the summary names those points, whose means
# are the swing's. The crystal at 60 K and 1 bar is near 2.5e22 cm^-3.
printf '3\nFCC\n{rho}\n3.405\n119.8\n39.948\n0.001\n60\nMD\nCONSTP\n10\n100\n1e5\nN\nN\nN\nEXIT\n' \
  > "$work/swing.in"
while IFS='|' read -r values note; do
  check "swinging boxes of rho=$values: '$note'" \
    noted "$work/swing.in" "$values" 2.12e22 "^argonmd: note: the box's volume swung" "$note"
done <<'CASES'
2.12e22,2.5e22|sweep-summary: note: 1 point has a box that swung far from where it started (rho=2.12e22,seed=1): the means are those of the swing, not of the equilibrium:
2.12e22,2.2e22,2.5e22|sweep-summary: note: 2 points have boxes that swung far from where they started (rho=2.12e22,seed=1, rho=2.2e22,seed=1): the means are those of the swing, not of the equilibrium:
CASES

# Blocks more than any replica's last run has measurements: refused before
# anything is written, naming the longest run and the blocks it allows.
cp -r "$work/one" "$work/long-blocks"
cp -r "$work/long-blocks" "$work/long-blocks-before"
"$sweep" "$work/kinds.in" --set T=60 --set ens=CONSTV --set n=1 --set P=1e5 --bin "$binary" --out "$work/one-measurement" \
  > /dev/null 2>&1
"$summary" "$work/one-measurement" --blocks 2 > /dev/null 2>&1 || true
cp -r "$work/one-measurement" "$work/one-measurement-before"
while IFS='|' read -r out blocks message; do
  status=0
  "$summary" "$work/$out" --blocks "$blocks" > "$work/blocks.out" 2>&1 || status=$?
  check "--blocks $blocks for $out is refused: $(cat "$work/blocks.out")" \
    test "$status" -eq 2 -a "$(cat "$work/blocks.out")" = "sweep-summary: $message"
  check "... and nothing written" diff -r "$work/$out" "$work/$out-before"
done <<'CASES'
long-blocks|50|no replica's last run has 50 measurements, one for each of 50 blocks (the longest has 10): give --blocks 10 or fewer
one-measurement|2|no replica's last run has 2 measurements, one for each of 2 blocks (the longest has 1): an error needs 2
CASES

# gnuplot missing: the table is written, the earlier picture removed.
mkdir "$work/no-programs"
status=0
PATH="$work/no-programs" "$summary" "$work/long-blocks" > "$work/no-gnuplot.out" 2>&1 || status=$?
check "without gnuplot the picture of an earlier summary is removed, said, status 2: $(cat "$work/no-gnuplot.out")" \
  test "$status" -eq 2 -a ! -e "$work/long-blocks/summary.png" -a "$(grep -c "^sweep-summary: gnuplot is not installed \
(apt-get install gnuplot-nox): no plot; $work/long-blocks/summary.png, the picture of an earlier summary, is removed$" \
    "$work/no-gnuplot.out")" -eq 1

# What the picture's x axis can be: a sweep of the seed alone has its
# table and no picture, and that is no fault; values that are not numbers
# get no picture, the refusal naming a swept name of numbers; the values of
# points without a result, not drawn, are not looked at.
printf '3\n{L}\n2.12e22\n3.405\n119.8\n39.948\n0.001\n{T}\nMD\nCONSTV\n10\n10\nN\nN\nN\nEXIT\n' > "$work/axis.in"
sed 's/{L}/FCC/; s/{T}/60/' "$work/axis.in" > "$work/plain.in"
axis() {  # sweep folder, expected status, rows, expected standard error, then the sweep's options
  local name=$1 out="$work/$1" expected=$2 rows=$3 said=$4 status=0
  shift 4
  "$sweep" "$@" --bin "$binary" --out "$out" > /dev/null 2>&1 || true
  "$summary" "$out" > /dev/null 2> "$out.err" || status=$?
  [ "$status" -eq "$expected" ] && [ "$(grep -vc '^#' "$out/summary.tsv")" -eq "$rows" ] &&
    [ "$(grep -v "no result for\|replicas left out" "$out.err")" = "$said" ] ||
    { echo "$test_name: $name: status $status, said: $(cat "$out.err")" >&2; return 1; }
}
while IFS='|' read -r out expected rows said options; do
  # shellcheck disable=SC2086
  check "the x axis of $out: status $expected, '$said'" axis "$out" "$expected" "$rows" "$said" $options
done <<CASES
replicas-only|0|1|sweep-summary: note: nothing was swept but the seed: no plot|$work/plain.in --replicas 3
lattices|1|4|sweep-summary: the values of L are not all finite numbers (--x T draws the picture against T): no plot|$work/axis.in --set L=FCC,BCC --set T=60,70
failed-word|1|3||$work/axis.in --set T=60,70,hot --set L=FCC
CASES
check "the values of the points with a result are drawn" test -s "$work/failed-word/summary.png"
status=0
PATH="$work/no-programs" "$summary" "$work/replicas-only" > /dev/null 2> "$work/seed-only.err" || status=$?
check "a sweep of the seed alone needs no gnuplot: status 0, $(cat "$work/seed-only.err")" test "$status" -eq 0 -a \
  "$(cat "$work/seed-only.err")" = "sweep-summary: note: nothing was swept but the seed: no plot"

# Standard output that cannot be written: said in a line, the files still
# written, status 1.
rm -f "$work/one/summary.tsv" "$work/one/summary.png"
status=0
"$summary" "$work/one" > /dev/full 2> "$work/full-stdout.err" || status=$?
check "a report that cannot be written is said, status 1: $(cat "$work/full-stdout.err")" test "$status" -eq 1 -a \
  "$(cat "$work/full-stdout.err")" = "sweep-summary: cannot write the report to standard output: No space left on device"
check "the table and the plot are written all the same" test -s "$work/one/summary.tsv" -a -s "$work/one/summary.png"

# NumPy that is there but does not load (too little memory, a part missing)
# is not called missing: a stand-in package first on the path fails so.
while IFS='|' read -r failure message; do
  mkdir -p "$work/numpy-stand-in/numpy"
  echo "$failure" > "$work/numpy-stand-in/numpy/__init__.py"
  status=0
  PYTHONPATH="$work/numpy-stand-in" "$summary" "$work/one" > /dev/null 2> "$work/numpy.err" || status=$?
  check "a NumPy whose import raises '$failure' is said so: $(cat "$work/numpy.err")" \
    test "$status" -eq 2 -a "$(cat "$work/numpy.err")" = "sweep-summary: $message"
done <<'CASES'
raise MemoryError|NumPy is installed but failed to load: MemoryError: no message
raise ImportError("libopenblas.so.0: failed to map segment")|NumPy is installed but failed to load: ImportError: libopenblas.so.0: failed to map segment
import numpy.core._lost|NumPy is damaged: No module named 'numpy.core'
CASES

# A full disk: gnuplot exits 0 with the picture cut off, which must not
# replace the last one. A tmpfs filled up, in a mount namespace of the
# test's own.
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2> /dev/null; then
  echo "$test_name: the full-disk case is skipped: mounting a tmpfs needs root and unshare"
else
  mkdir "$work/full" "$work/full-result"
  status=0
  unshare --mount bash -c 'mount -t tmpfs -o size=400k tmpfs "$1" && cp -r "$2" "$1/sweep" &&
    { dd if=/dev/zero of="$1/filler" bs=4k 2> /dev/null; truncate -s -8192 "$1/filler"; "$3" "$1/sweep"; status=$?
      cp "$1/sweep/summary.png" "$4/"; ls -A "$1/sweep" > "$4/listing"; exit "$status"; }' \
    _ "$work/full" "$work/one" "$summary" "$work/full-result" > "$work/full.out" 2>&1 || status=$?
  check "on a full disk the cut-off picture is said, status 1: $(cat "$work/full.out")" test "$status" -eq 1 -a \
    "$(grep -c "writing $work/full/sweep/summary.png failed: the picture gnuplot wrote is cut off" "$work/full.out")" -eq 1
  check "the last picture is kept" cmp -s "$work/one/summary.png" "$work/full-result/summary.png"
  check "no temporary is left" bash -c '! grep -q "^\." "$1"' _ "$work/full-result/listing"
fi

status=0
"$summary" "$work" > "$work/none.out" 2>&1 || status=$?
check "a folder that is no sweep is refused with status 2" test "$status" -eq 2
check "the refusal says why" grep -q "no points.tsv" "$work/none.out"
status=0
"$summary" "$work/grid/T=60,dt=0.001,seed=1" > "$work/point.out" 2>&1 || status=$?
check "a point's folder is refused, naming the tool for a run: $(cat "$work/point.out")" test "$status" -eq 2 -a \
  "$(grep -c "has no points.tsv: it is not a folder made by tools/sweep (it holds a run: tools/report makes its page)$" \
     "$work/point.out")" -eq 1

finish
