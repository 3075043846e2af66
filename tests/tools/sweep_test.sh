#!/usr/bin/env bash
# tools/sweep on one machine with GNU parallel: a 2 x 2 grid with 2 replicas
# equals direct runs of the same answers and seeds; the progress shows on a
# terminal only; a repeated call runs nothing, but for points left without
# a result; a sweep stopped by Ctrl-C resumes, also when stopped while it
# lays out; SIGTERM and SIGHUP stop it as Ctrl-C does; a failing point is
# named with its message while the others complete, and only it runs again;
# values cannot name paths outside the sweep folder; malformed sweeps, and
# values that are no answer or given twice, are refused before anything is
# written; a point ended by a signal is named with it, one with warnings
# from the program said; a report that cannot be written, a closed standard
# error and a full disk are said, not mistaken; a call with more values and
# replicas extends a sweep.
source "$(dirname "$0")/lib.sh"
need parallel parallel

short_template "$work/short.in"
# Whether a point's folder equals a direct run of a template's answers.
equals_direct() {  # folder, template, T, dt, seed
  local direct="$work/direct" same=0
  mkdir "$direct"
  sed -e "s/{T}/$3/" -e "s/{dt}/$4/" "$2" > "$direct/run.in"
  (cd "$direct" && "$binary" --seed "$5" < run.in > console.txt 2> messages.txt) || true
  same_run "$1" "$direct" || same=1
  rm -rf "$direct"
  return "$same"
}
grid=(--set T=60,120 --set dt=0.001,0.002 --replicas 2)

# The grid: every combination, both seeds, each equal to a direct run.
status=0
"$sweep" "$work/short.in" "${grid[@]}" --jobs 4 --bin "$binary" --out "$work/grid" > "$work/grid.out" 2>&1 || status=$?
check "the grid sweep succeeds: $(cat "$work/grid.out")" test "$status" -eq 0
expected="T=120,dt=0.001,seed=1 T=120,dt=0.001,seed=2 T=120,dt=0.002,seed=1 T=120,dt=0.002,seed=2
T=60,dt=0.001,seed=1 T=60,dt=0.001,seed=2 T=60,dt=0.002,seed=1 T=60,dt=0.002,seed=2"
check "one folder per point and seed, named after its values" \
  test "$(cd "$work/grid" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | xargs)" = "$(echo $expected)"
direct_equal=0
for T in 60 120; do
  for dt in 0.001 0.002; do
    for seed in 1 2; do
      folder="T=$T,dt=$dt,seed=$seed"
      equals_direct "$work/grid/$folder" "$work/short.in" "$T" "$dt" "$seed" && direct_equal=$((direct_equal + 1)) ||
        echo "$test_name: $folder differs from a direct run" >&2
    done
  done
done
check "every point's files equal a direct run with its answers and seed" test "$direct_equal" -eq 8
check "the two seeds give two different runs" \
  bash -c '! cmp -s "$1/T=60,dt=0.001,seed=1/MD.thermo" "$1/T=60,dt=0.001,seed=2/MD.thermo"' _ "$work/grid"
check "every point records status 0" \
  test "$(cat "$work"/grid/*/status | sort -u)" = 0
check "the report counts every point" grep -q "8 of 8 points succeeded" "$work/grid.out"
check "a first call mentions no earlier one" bash -c '! grep -q "before" "$1"' _ "$work/grid.out"

# On a terminal GNU parallel shows its progress bar; off one, nothing.
check "off a terminal no progress is shown" bash -c '! grep -q "100%" "$1"' _ "$work/grid.out"
script -qec "$(printf '%q ' "$sweep" "$work/short.in" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/terminal")" \
  /dev/null < /dev/null > "$work/terminal.out" 2>&1 || true
check "on a terminal the progress bar reaches 100 %" grep -q "100% 1:0=" "$work/terminal.out"

# A repeated call finds every point done in the job log and runs nothing.
touch "$work/before-resume"
sleep 1
status=0
"$sweep" "$work/short.in" "${grid[@]}" --jobs 4 --bin "$binary" --out "$work/grid" > "$work/resume.out" 2>&1 || status=$?
check "the repeated call succeeds" test "$status" -eq 0
check "the repeated call writes into no point's folder" \
  test -z "$(find "$work/grid" -mindepth 2 -newer "$work/before-resume")"
check "the job log has still one line per point" test "$(tail -n +2 "$work/grid/joblog" | wc -l)" -eq 8
check "the repeated call says it found every point finished: $(cat "$work/resume.out")" \
  grep -q "^sweep: 8 of 8 points succeeded in $work/grid (8 had finished before this call and did not run again)$" \
  "$work/resume.out"

# A point left without a result though its run succeeded (its folder
# removed, its status not recorded) runs again on the next call, as the
# failed points do, though the job log says it ran.
lost=(--set T=60,90 --set dt=0.001 --bin "$binary" --out "$work/lost")
"$sweep" "$work/short.in" "${lost[@]}" > /dev/null
rm -r "$work/lost/T=60,dt=0.001,seed=1"
rm "$work/lost/T=90,dt=0.001,seed=1/status"
status=0
"$sweep" "$work/short.in" "${lost[@]}" > "$work/lost.out" 2>&1 || status=$?
check "points without a result run again on the next call: $(cat "$work/lost.out")" \
  test "$status" -eq 0 -a "$(grep -c "2 of 2 points succeeded" "$work/lost.out")" -eq 1
check "... the removed one as a direct run" equals_direct "$work/lost/T=60,dt=0.001,seed=1" "$work/short.in" 60 0.001 1
check "... the job log has one entry a point" test "$(tail -n +2 "$work/lost/joblog" | wc -l)" -eq 2

# Stopped by Ctrl-C (SIGINT to the whole process group, as a terminal sends
# it) after the first point, then called again: the finished point is kept,
# the others run, and every point ends as a direct run would.
# About half a second a point: 3000 measurements after the quench.
printf '3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n{dt}\n{T}\nQUENCH\nCONSTV\n10\n5\nMD\nCONSTV\n10\n3000\nN\nN\nN\nEXIT\n' \
  > "$work/longer.in"
# A script's background job ignores SIGINT, a terminal's foreground job does
# not (nor SIGTERM and SIGHUP, unless under nohup): restore them before the
# sweep starts.
as_foreground() {  # command...
  exec /usr/bin/python3 -c 'import os, signal, sys
for number in signal.SIGINT, signal.SIGTERM, signal.SIGHUP: signal.signal(number, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$@"
}
# Runs the command in a session of its own and, once the path exists, sends
# its process group SIGINT, as a terminal does on Ctrl-C; its output goes to
# the file, and its status is returned.
ctrl_c_once() {  # path, output file, command...
  local path=$1 output=$2 leader status=0
  shift 2
  setsid bash -c "$(declare -f as_foreground); as_foreground \"\$@\"" _ "$@" > "$output" 2>&1 &
  leader=$!
  for _ in $(seq 3000); do [ -e "$path" ] && break; sleep 0.01; done
  kill -INT -- "-$leader"
  wait "$leader" || status=$?
  return "$status"
}
stopped=(--set T=60,70,80,90 --set dt=0.001 --jobs 1 --bin "$binary" --out "$work/stopped")
status=0
ctrl_c_once "$work/stopped/T=60,dt=0.001,seed=1/status" "$work/stopped.out" \
  "$sweep" "$work/longer.in" "${stopped[@]}" || status=$?
check "Ctrl-C stops the sweep with status 130: $(cat "$work/stopped.out")" test "$status" -eq 130
check "the stop is said with the count of finished points" grep -q "sweep: stopped with [123] of 4 points finished" "$work/stopped.out"
check "the stopped sweep left points unfinished" test "$(cat "$work"/stopped/*/status 2>/dev/null | grep -c '^0$')" -lt 4
check "the stop prints the call that resumes it" \
  test "$(sed -n 's/^    //p' "$work/stopped.out")" = "$sweep $work/longer.in ${stopped[*]}"
touch "$work/before-second-call"
sleep 1
status=0
eval "$(sed -n 's/^    //p' "$work/stopped.out")" > "$work/resumed.out" 2>&1 || status=$?
check "called again, the sweep completes: $(cat "$work/resumed.out")" test "$status" -eq 0
check "the point finished before the stop is kept" \
  test -z "$(find "$work/stopped/T=60,dt=0.001,seed=1" -newer "$work/before-second-call")"
check "a point stopped and run again equals a direct run" \
  equals_direct "$work/stopped/T=90,dt=0.001,seed=1" "$work/longer.in" 90 0.001 1

# SIGTERM or SIGHUP to the sweep alone (a batch system, a terminal that
# closed) stops it as Ctrl-C does: GNU parallel ends the points it runs and
# starts no others, no process of the sweep stays, and the stop is said. A
# copy of the program gives the sweep's processes a name of their own.
mkdir "$work/signalled"
cp "$binary" "$work/signalled/argonmd"
none_running() {  # pattern of their command lines
  ! pgrep -fa "$1" >&2
}
for name in TERM HUP; do
  out="$work/signalled/$name"
  as_foreground "$sweep" "$work/longer.in" --set T=60,70,80,90 --set dt=0.001 --jobs 2 --bin "$work/signalled/argonmd" \
    --out "$out" > "$out.out" 2>&1 &
  sweeper=$!
  for _ in $(seq 300); do pgrep -f "^$work/signalled/argonmd --seed" > /dev/null && break; sleep 0.05; done
  kill "-$name" "$sweeper"
  status=0
  wait "$sweeper" || status=$?
  check "SIG$name stops the sweep with status 128 + its number: $(cat "$out.out")" \
    test "$status" -eq "$((128 + $(kill -l "$name")))"
  check "... saying how to go on" \
    grep -q "^sweep: stopped with [0-3] of 4 points finished in $out; to run the others, call it again:$" "$out.out"
  check "... and no process of it stays" none_running "$work/signalled/argonmd"
done

# Stopped while it lays out a large sweep (a Slurm array's here: the same
# lay-out, run by none), the sweep says so in a line and exits 130, its
# folder already claimed by points.tsv: another sweep there is refused, and
# the same call lays out the rest.
big=("$work/short.in" --range T=1:5000:1 --set dt=0.001,0.002 --slurm --bin "$binary" --out "$work/big")
status=0
ctrl_c_once "$work/big/T=100,dt=0.001,seed=1" "$work/big.out" /usr/bin/env PATH=/nonexistent "$sweep" "${big[@]}" || status=$?
check "stopped while it lays out, the sweep exits 130: $(cat "$work/big.out")" test "$status" -eq 130
check "... saying so in a line" \
  grep -q "^sweep: stopped while laying out $work/big, [0-9]* of 10000 points laid out; to lay out the others and run them, call it again:$" \
  "$work/big.out"
check "... with no traceback" bash -c '! grep -q Traceback "$1"' _ "$work/big.out"
check "... and every point listed in points.tsv" test "$(tail -n +2 "$work/big/points.tsv" | wc -l)" -eq 10000
status=0
PATH=/nonexistent "$sweep" "$work/short.in" --set T=60 --set dt=0.001 --slurm --bin "$binary" --out "$work/big" \
  > "$work/big-other.out" 2>&1 || status=$?
check "another sweep in the folder of the stopped one is refused: $(cat "$work/big-other.out")" \
  test "$status" -eq 2 -a "$(grep -c "holds another sweep" "$work/big-other.out")" -eq 1
status=0
PATH=/nonexistent "$sweep" "${big[@]}" > "$work/big-again.out" 2>&1 || status=$?
check "the same call lays out the rest: $(cat "$work/big-again.out")" \
  test "$status" -eq 0 -a "$(find "$work/big" -name run.in | wc -l)" -eq 10000
check "... leaving no temporary" test -z "$(find "$work/big" -name '*.partial-*')"

# Two runs of one point at once (a Slurm array submitted again while it runs,
# two sweeps into one folder): the second leaves the point to the first,
# whose run completes as a direct one. The first run's program waits for a
# go, so that the second surely comes while it runs.
mkdir -p "$work/busy/P"
sed -e "s/{T}/90/" -e "s/{dt}/0.001/" "$work/short.in" > "$work/busy/P/run.in"
cp "$root/tools/sweep-point" "$work/busy/"
printf '#!/bin/sh\ntouch "%s/started"\nwhile [ ! -e "%s/go" ]; do sleep 0.05; done\nexec "%s" "$@"\n' \
  "$work/busy" "$work/busy" "$binary" > "$work/busy/held-argonmd"
chmod +x "$work/busy/held-argonmd"
(cd "$work/busy" && exec bash sweep-point P 1 "$work/busy/held-argonmd") &
first=$!
for _ in $(seq 600); do [ -e "$work/busy/started" ] && break; sleep 0.05; done
status=0
(cd "$work/busy" && bash sweep-point P 1 "$binary") 2> "$work/busy.err" || status=$?
touch "$work/busy/go"
first_status=0
wait "$first" || first_status=$?
check "a second run of a running point exits 75: $(cat "$work/busy.err")" test "$status" -eq 75
check "it says the point is left to the other" \
  grep -q "^sweep-point: P is being run by another sweep or array task: left to it$" "$work/busy.err"
check "the first run completes as a direct run" test "$first_status" -eq 0
check "... with every file of it" equals_direct "$work/busy/P" "$work/short.in" 90 0.001 1

# One point fails (a negative temperature is refused): it is named with the
# program's message, the other completes, the sweep's status says so.
status=0
"$sweep" "$work/short.in" --set T=60,-5 --set dt=0.001 --bin "$binary" --out "$work/failing" > "$work/failing.out" 2>&1 || status=$?
check "a sweep with a failed point exits 1" test "$status" -eq 1
check "the failed point is named with its folder and status" \
  grep -q "FAILED $work/failing/T=-5,dt=0.001,seed=1 (status 1: " "$work/failing.out"
check "the failed point's message is the program's: $(cat "$work/failing.out")" \
  grep -q "FAILED .*(status 1: argonmd: .*-5" "$work/failing.out"
check "the other point completes" test "$(cat "$work/failing/T=60,dt=0.001,seed=1/status")" = 0
check "the tally counts one of two" grep -q "1 of 2 points succeeded" "$work/failing.out"
check "the call that runs the failed point again is printed" \
  test "$(sed -n 's/^    //p' "$work/failing.out")" = "$sweep $work/short.in --set T=60,-5 --set dt=0.001 --bin $binary --out $work/failing"
status=0
"$sweep" "$work/short.in" --set T=60,-5 --set dt=0.001 --bin "$binary" --out "$work/failing" > "$work/failing-again.out" 2>&1 || status=$?
check "called again, the sweep still fails" test "$status" -eq 1
check "called again, the tally says the finished point did not run: $(cat "$work/failing-again.out")" \
  grep -q "1 of 2 points succeeded .*(1 had finished before this call" "$work/failing-again.out"
check "called again, the failed point runs again" test "$(grep -c "T=-5" "$work/failing/joblog")" -eq 2
check "called again, the finished point does not" test "$(grep -c "T=60" "$work/failing/joblog")" -eq 1

# Points that succeed with warnings from the program (a density typed in
# g/cm3) are named at the end, a few of them, with the first warning; the
# sweep still succeeds.
sed 's/^2.12e22$/{rho}/' "$work/short.in" > "$work/density.in"
while IFS='|' read -r densities expected; do
  status=0
  "$sweep" "$work/density.in" --set "rho=$densities" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/rho-$densities" \
    > "$work/warned.out" 2>&1 || status=$?
  check "the points with warnings of --set rho=$densities are named: $(cat "$work/warned.out")" \
    test "$status" -eq 0 -a "$(grep -c "^sweep: $expected$" "$work/warned.out")" -eq 1
done <<'CASES'
2.12e22,1.4|1 point has warnings from argonmd (rho=1.4,T=60,dt=0.001,seed=1: "argonmd: warning: the reduced density rho sigma^3 is [^"]*"): see its messages.txt
2.12e22,1.4,1.5,1.6,1.7,1.8|5 points have warnings from argonmd (rho=1.4,T=60,dt=0.001,seed=1: "argonmd: warning: [^"]*"; rho=1.5,T=60,dt=0.001,seed=1; rho=1.6,T=60,dt=0.001,seed=1; and 2 more): see their messages.txt
CASES

# Values that look like paths stay inside the sweep folder: the label sits
# after the temperature on its line, where the dialog ignores it.
sed 's/^{T}$/60 {label}/' "$work/short.in" | sed 's/^{dt}$/0.001/' > "$work/labelled.in"
mkdir "$work/names"
status=0
(cd "$work/names" && "$sweep" "$work/labelled.in" --set 'label=../up,a/b,x;y,/abs,%41' --bin "$binary" --out sweep > out.txt 2>&1) || status=$?
check "a sweep over odd labels runs: $(cat "$work/names/out.txt")" test "$status" -eq 0
check "odd characters are encoded in the folder names" \
  test "$(cd "$work/names/sweep" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | xargs)" = \
  "label=%2541,seed=1 label=%2Fabs,seed=1 label=..%2Fup,seed=1 label=a%2Fb,seed=1 label=x%3By,seed=1"
check "nothing is written outside the sweep folder" \
  test "$(cd "$work/names" && find . -mindepth 1 -maxdepth 1 | sort | xargs)" = "./out.txt ./sweep"
check "the points list the values as given" grep -q $'^label=..%2Fup,seed=1\t1\t../up$' "$work/names/sweep/points.tsv"

# Sweeps that cannot be meant are refused with status 2, running nothing.
refused() {  # expected message, then the arguments after the template
  local message=$1
  shift
  rm -rf "$work/refused"
  local status=0
  "$sweep" "${template:-$work/short.in}" "$@" --bin "$binary" --out "$work/refused" > "$work/refused.out" 2>&1 || status=$?
  [ "$status" -eq 2 ] && grep -q -- "$message" "$work/refused.out" && [ ! -e "$work/refused" ] ||
    { echo "$test_name: the refusal said (status $status): $(cat "$work/refused.out")" >&2; return 1; }
}
while IFS='|' read -r message arguments; do
  # shellcheck disable=SC2086
  check "refused with '$message': $arguments" refused "$message" $arguments
done <<'CASES'
but no --set or --range gives it|--set T=60
the template has no {P}|--set T=60 --set dt=0.001 --set P=1
a value is given twice in 'T=60,60': '60'$|--set T=60,60 --set dt=0.001
a value is given twice in 'T=1e2,100,-0,0': '1e2' and '100' are the same number|--set T=1e2,100,-0,0 --set dt=0.001
a value is given twice in 'T=-0,0': '-0' and '0' are the same number|--set T=-0,0 --set dt=0.001
a value is given twice in 'dt=0.0010,.001': '0.0010' and '.001' are the same number|--set T=60 --set dt=0.0010,.001
the value '#b' holds a '#', which starts a comment|--set T=60,#b --set dt=0.001
must be non-empty|--set T=60,,90 --set dt=0.001
swept by two --set or --range options|--set T=60 --set T=90 --set dt=0.001
swept by two --set or --range options|--set T=60 --range T=60:90:30 --set dt=0.001
needs START:STOP:STEP, three numbers|--range T=60:90 --set dt=0.001
needs START:STOP:STEP, three numbers|--range T=60:x:10 --set dt=0.001
needs START:STOP:STEP, three numbers|--range T=60:inf:10 --set dt=0.001
the steps never go from 60 to 90|--range T=60:90:0 --set dt=0.001
the steps never go from 90 to 60|--range T=90:60:10 --set dt=0.001
gives 100001 values, more than 10000|--range T=0:1e5:1 --set dt=0.001
need more than 28 digits|--range T=1e30:1000000000000000000000000000000.002:0.001 --set dt=0.001
--range needs NAME=START:STOP:STEP|--range 60:90:10 --set dt=0.001
'seed' names the replicas|--set seed=1 --set T=60 --set dt=0.001
distinct positive whole numbers|--set T=60 --set dt=0.001 --seeds 1,x
distinct positive whole numbers|--set T=60 --set dt=0.001 --seeds 0
exclude each other|--set T=60 --set dt=0.001 --replicas 2 --seeds 3,4
--seeds 2147483647: seed 2147483647 is outside 1 to 2147483646|--set T=60 --set dt=0.001 --seeds 2147483647
--seeds 5,868985321: seed 868985321 cannot be used: the random number generator reaches its zero state|--set T=60 --set dt=0.001 --seeds 5,868985321
--replicas 2147483647: more than the 2147483646 seeds|--set T=60 --set dt=0.001 --replicas 2147483647
go with --hosts|--set T=60 --set dt=0.001 --shared
CASES
: > "$work/empty.in"
printf '\n \n' > "$work/blank.in"
for template in "$work/empty.in" "$work/blank.in"; do
  check "a template that holds no answer is refused: $template" \
    refused "^sweep: $template: the template is empty: it needs the answers of a run" --set T=60
done
unset template

# A value holding a blank (or a tab, a line break) would be cut short as an
# answer, and split a field of the summary where it is read.
for value in 'run a' $'a\tb' $'a\nb' $'a\xc2\xa0b'; do
  check "a value holding a blank is refused: $value" \
    refused "--set T: the value '.*' holds a .*, where argonmd ends an answer and summary.tsv a field" --set "T=60,$value" --set dt=0.001
done

# --range gives its values as they would be typed, with the decimals of its
# three numbers, and goes with --set in the order given.
status=0
"$sweep" "$work/short.in" --range dt=0.0010:0.0020:0.0005 --set T=60,90 --bin "$binary" --out "$work/ranged" \
  > "$work/ranged.out" 2>&1 || status=$?
check "a sweep over ranges runs: $(cat "$work/ranged.out")" test "$status" -eq 0
check "its points are the range's values in order, each with every value of the other name" \
  test "$(awk -F '\t' 'NR == 1 { print $3, $4 } NR > 1 { print $3 "/" $4 }' "$work/ranged/points.tsv" | xargs)" = \
  "dt T 0.0010/60 0.0010/90 0.0015/60 0.0015/90 0.0020/60 0.0020/90"

# --dry-run prints the points as points.tsv lists them and writes nothing;
# over a sweep already there it counts its points and those finished.
"$sweep" "$work/short.in" --range dt=0.0010:0.0020:0.0005 --set T=60,90 --bin "$binary" --out "$work/preview" \
  --dry-run > "$work/preview.out" 2> "$work/preview.err"
check "a dry run prints the points that the sweep lists" cmp -s "$work/preview.out" "$work/ranged/points.tsv"
check "... and writes nothing: $(cat "$work/preview.err")" test ! -e "$work/preview" -a \
  "$(cat "$work/preview.err")" = "sweep: 6 points in $work/preview; --dry-run: nothing written or run"
"$sweep" "$work/short.in" --range dt=0.0010:0.0020:0.0005 --set T=60,90,120 --bin "$binary" --out "$work/ranged" \
  --dry-run > /dev/null 2> "$work/preview-more.err"
check "a dry run of an extension counts the earlier points: $(cat "$work/preview-more.err")" test \
  "$(cat "$work/preview-more.err")" = "sweep: 9 points in $work/ranged, 6 of them an earlier call's (6 finished); --dry-run: nothing written or run"
check "... and lays out none of the new ones" test ! -e "$work/ranged/dt=0.0010,T=120,seed=1"

# What only shows when the sweep is laid out (a folder name too long for the
# file system) or run (no GNU parallel) is refused all the same, leaving
# nothing behind: the corrected call then runs in the same folder.
check "a folder name too long is refused" \
  refused "more than the 255 this file system allows" --set "T=60,6$(printf '0%.0s' {1..300})" --set dt=0.001
check "a value that is not UTF-8 is refused" refused "--set T: '60.*' is not UTF-8 text" --set $'T=60\xff' --set dt=0.001
status=0
PATH=/nonexistent "$sweep" "$work/short.in" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/refused" \
  > "$work/refused.out" 2>&1 || status=$?
check "without GNU parallel the sweep is refused, writing nothing: $(cat "$work/refused.out")" \
  test "$status" -eq 2 -a ! -e "$work/refused" -a "$(grep -c "GNU parallel is not installed" "$work/refused.out")" -eq 1
status=0
"$sweep" "$work/short.in" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/refused" > "$work/corrected.out" 2>&1 || status=$?
check "the corrected call runs where a refused one was: $(cat "$work/corrected.out")" test "$status" -eq 0
# A write that fails while the sweep is laid out (a file where a point's
# folder goes) takes back what was written, leaving what was there.
mkdir "$work/blocked"
touch "$work/blocked/T=90,dt=0.001,seed=1"
status=0
"$sweep" "$work/short.in" --set T=60,90 --set dt=0.001 --bin "$binary" --out "$work/blocked" > "$work/blocked.out" 2>&1 || status=$?
check "a sweep that cannot be laid out is refused: $(cat "$work/blocked.out")" \
  test "$status" -eq 2 -a "$(cat "$work/blocked.out")" = "sweep: $work/blocked/T=90,dt=0.001,seed=1/run.in: Not a directory"
check "it leaves the folder as it found it" test "$(ls -A "$work/blocked")" = "T=90,dt=0.001,seed=1"
printf '3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n{dt}\n{T}\xe9\nEXIT\n' > "$work/latin1.in"
status=0
"$sweep" "$work/latin1.in" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/latin1" > "$work/latin1.out" 2>&1 || status=$?
check "a template that is not UTF-8 is refused in a line: $(cat "$work/latin1.out")" \
  test "$status" -eq 2 -a "$(cat "$work/latin1.out")" = "sweep: $work/latin1.in: not UTF-8 text (byte 42): the answers are written as UTF-8"

# A program ended by a signal: the point is named with the signal.
printf '#!/bin/sh\nkill -KILL $$\n' > "$work/killed-argonmd"
chmod +x "$work/killed-argonmd"
status=0
"$sweep" "$work/short.in" --set T=60 --set dt=0.001 --bin "$work/killed-argonmd" --out "$work/killed" > "$work/killed.out" 2>&1 || status=$?
check "a point killed by a signal is named with it: $(cat "$work/killed.out")" \
  grep -q "FAILED $work/killed/T=60,dt=0.001,seed=1 (status 137, killed by SIGKILL: " "$work/killed.out"

# Standard output that cannot be written fails the finished sweep (status 1,
# not a refusal), said on standard error; without a standard error the sweep
# runs as it would.
status=0
"$sweep" "$work/short.in" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/full-stdout" > /dev/full 2> "$work/full-stdout.err" ||
  status=$?
check "a report that cannot be written exits 1: $(cat "$work/full-stdout.err")" test "$status" -eq 1 -a \
  "$(cat "$work/full-stdout.err")" = "sweep: cannot write the report to standard output: No space left on device"
check "the points still run" test "$(cat "$work/full-stdout/T=60,dt=0.001,seed=1/status")" = 0
status=0
"$sweep" "$work/short.in" --set T=60 --set dt=0.001 --bin "$binary" --out "$work/no-stderr" > "$work/no-stderr.out" 2>&- ||
  status=$?
check "without a standard error the sweep runs: $(cat "$work/no-stderr.out")" \
  test "$status" -eq 0 -a "$(cat "$work/no-stderr/T=60,dt=0.001,seed=1/status")" = 0

# A full disk, where the point's status cannot be written: it is named as
# unknown with the cause, not with a prompt of the dialog. A tmpfs filled up,
# in a mount namespace of the test's own.
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2> /dev/null; then
  echo "$test_name: the full-disk case is skipped: mounting a tmpfs needs root and unshare"
else
  mkdir "$work/full"
  status=0
  unshare --mount bash -c 'mount -t tmpfs -o size=300k tmpfs "$1" &&
    "$2" "$3" --set T=60 --set dt=0.001 --out "$1/sweep" --bin "$4" > /dev/null &&
    find "$1/sweep/T=60,dt=0.001,seed=1" "$1/sweep/joblog" ! -name run.in ! -type d -delete &&
    { dd if=/dev/zero of="$1/filler" bs=4k 2> /dev/null; "$2" "$3" --set T=60 --set dt=0.001 --out "$1/sweep" --bin "$4"; }' \
    _ "$work/full" "$sweep" "$work/short.in" "$binary" > "$work/full.out" 2>&1 || status=$?
  check "on a full disk the point's status is unknown, its cause named: $(cat "$work/full.out")" \
    test "$status" -eq 1 -a "$(grep -c "FAILED $work/full/sweep/T=60,dt=0.001,seed=1 (status unknown: No space left on device)" \
    "$work/full.out")" -eq 1
  check "the status that was not recorded is said" grep -q "T=60,dt=0.001,seed=1: status [0-9]* could not be recorded" "$work/full.out"
fi

status=0
"$sweep" "$work/short.in" --set T=60,90 --set dt=0.001 --bin "$binary" --out "$work/grid" > "$work/other.out" 2>&1 || status=$?
check "a folder holding another sweep is refused" test "$status" -eq 2
check "the refusal says why" grep -q "holds another sweep" "$work/other.out"

# More values and replicas than the first call: the sweep is extended. Only
# the new points run, points.tsv lists every point in the order of this call,
# the job log numbers each by its line there, and a repeated call runs nothing.
touch "$work/before-extension"
sleep 1
extended=(--set T=60,90,120 --set dt=0.001,0.002 --replicas 3)
status=0
"$sweep" "$work/short.in" "${extended[@]}" --bin "$binary" --out "$work/grid" > "$work/extended.out" 2>&1 || status=$?
check "a call with more values and replicas extends the sweep: $(cat "$work/extended.out")" test "$status" -eq 0
check "it says so" grep -q "^sweep: extends the sweep in $work/grid: 8 of its 18 points are an earlier call's$" \
  "$work/extended.out"
check "the earlier points did not run again" \
  grep -q "^sweep: 18 of 18 points succeeded in $work/grid (8 had finished before this call" "$work/extended.out"
check "their folders are untouched" test -z "$(find "$work/grid"/T={60,120},*,seed=[12] -newer "$work/before-extension")"
check "points.tsv lists every point in the order of the call" \
  test "$(awk -F '\t' 'NR > 1 { print $1 }' "$work/grid/points.tsv" | head -n 4 | xargs)" = \
  "T=60,dt=0.001,seed=1 T=60,dt=0.001,seed=2 T=60,dt=0.001,seed=3 T=60,dt=0.002,seed=1"
check "each job log entry has the number of its point's line in points.tsv" \
  awk -F '\t' 'FNR == NR { if (FNR > 1) folder[FNR - 1] = $1; next }
                FNR > 1 { n++; if (index($9, "'"'"'" folder[$1] "'"'"'") == 0) bad = 1 }
                END { exit bad || n != 18 }' "$work/grid/points.tsv" "$work/grid/joblog"
check "a point of the extension equals a direct run" \
  equals_direct "$work/grid/T=90,dt=0.002,seed=3" "$work/short.in" 90 0.002 3
status=0
"$sweep" "$work/short.in" "${extended[@]}" --bin "$binary" --out "$work/grid" > "$work/extended-again.out" 2>&1 || status=$?
check "the extended sweep called again runs nothing: $(cat "$work/extended-again.out")" \
  grep -q "^sweep: 18 of 18 points succeeded in $work/grid (18 had finished before this call" "$work/extended-again.out"
status=0
"$sweep" "$work/short.in" "${grid[@]}" --bin "$binary" --out "$work/grid" > "$work/shrunk.out" 2>&1 || status=$?
check "the first call, now fewer points than the folder's, is refused: $(cat "$work/shrunk.out")" \
  grep -q "holds another sweep" "$work/shrunk.out"

finish
