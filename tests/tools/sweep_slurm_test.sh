#!/usr/bin/env bash
# tools/sweep --slurm: without sbatch the job-array script is written and the
# command to submit it printed; then, against a real one-node Slurm that the
# test starts (munged with its key and socket, slurmctld and slurmd with a
# slurm.conf of their own, all in the scratch folder and in a network
# namespace of their own, ended by their process ids), the array runs every
# point into folders equal to those of the GNU parallel sweep, and a
# resubmission runs nothing again. Where the daemons cannot start (no root,
# Slurm not installed) the test says why and checks the script alone.
source "$(dirname "$0")/lib.sh"
need parallel parallel
short_template "$work/short.in"
grid=(--set T=60,120 --set dt=0.001,0.002 --replicas 2)

# No sbatch on the PATH: the script is written, its command printed.
PATH=/nonexistent "$sweep" "$work/short.in" "${grid[@]}" --slurm --jobs 3 --bin "$binary" --out "$work/script" > "$work/script.out" 2>&1
check "without sbatch the command to submit is printed" grep -q "&& sbatch sweep.sbatch" "$work/script.out"
check "the job-array script is valid bash" bash -n "$work/script/sweep.sbatch"
check "the array has one task per point, three at a time" grep -qx '#SBATCH --array=1-8%3' "$work/script/sweep.sbatch"
check "nothing has run yet" test -z "$(find "$work/script" -name status)"

ready_slurm() {  # prints why Slurm cannot run here; fails then
  [ "$(id -u)" -eq 0 ] || { echo "slurmd and munged run as root here, and this is not root"; return 1; }
  local program
  for program in munged slurmctld slurmd sbatch sinfo; do
    command -v "$program" >/dev/null || { echo "$program is not installed (apt-get install slurm-wlm munge)"; return 1; }
  done
}
if ! why="$(ready_slurm)" || ! isolate_network; then
  echo "$test_name: no Slurm here (${why:-${isolation_refused:-}}): the script was checked alone"
  finish
  exit
fi

daemons="$work/slurm"
mkdir -p "$daemons/state" "$daemons/spool"
head -c 1024 /dev/urandom > "$daemons/munge.key"
chmod 400 "$daemons/munge.key"
munged --foreground --force --key-file="$daemons/munge.key" --socket="$daemons/munge.socket" \
  --pid-file="$daemons/munged.pid" --log-file="$daemons/munged.log" --seed-file="$daemons/munged.seed" \
  2> "$daemons/munged.err" &
cleanups+=("kill $!; wait $!")
host="$(hostname -s)"
cat > "$daemons/slurm.conf" <<CONF
ClusterName=sweeptest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=6817
SlurmdPort=6818
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$daemons/munge.socket
StateSaveLocation=$daemons/state
SlurmdSpoolDir=$daemons/spool
SlurmctldPidFile=$daemons/slurmctld.pid
SlurmdPidFile=$daemons/slurmd.pid
SlurmctldLogFile=$daemons/slurmctld.log
SlurmdLogFile=$daemons/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=sweeptest Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$daemons/slurm.conf"
for _ in $(seq 50); do [ -S "$daemons/munge.socket" ] && break; sleep 0.2; done
slurmctld -D > "$daemons/slurmctld.err" 2>&1 &
controller=$!
cleanups+=("kill $controller; wait $controller")
slurmd -D > "$daemons/slurmd.err" 2>&1 &
node=$!
cleanups+=("kill $node; wait $node")
for _ in $(seq 100); do
  [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break
  kill -0 "$controller" "$node" 2>/dev/null || break
  sleep 0.3
done
if [ "$(sinfo -h -o %t 2>/dev/null)" != idle ]; then
  echo "$test_name: Slurm did not come up:" >&2
  tail -n 5 "$daemons"/*.err "$daemons"/*.log >&2
  check "the one-node Slurm starts" false
  finish
fi

# Submits the array through tools/sweep and waits for it: sbatch --wait would
# poll ever more slowly, squeue is asked every half second.
submit() {  # log file
  "$sweep" "$work/short.in" "${grid[@]}" --slurm --bin "$binary" --out "$work/array" > "$1" 2>&1 || return 1
  local job
  job="$(sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p' "$1")"
  [ -n "$job" ] || return 1
  for _ in $(seq 240); do
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && return 0
    sleep 0.5
  done
  echo "$test_name: job $job is still queued after two minutes" >&2
  return 1
}

"$sweep" "$work/short.in" "${grid[@]}" --bin "$binary" --out "$work/local" > /dev/null
check "the array is submitted and finishes" submit "$work/array.out"
check "every point ran as a task" test "$(cat "$work"/array/*/status 2>/dev/null | grep -c '^0$')" -eq 8
check "the array's folders equal those of the GNU parallel sweep" same_sweeps "$work/local" "$work/array"

touch "$work/before-resubmit"
sleep 1
check "the resubmitted array finishes" submit "$work/again.out"
check "the resubmitted array writes into no point's folder" \
  test -z "$(find "$work/array" -mindepth 2 -newer "$work/before-resubmit")"

# Extended by a temperature: the array covers every point, the earlier
# ones end at once.
touch "$work/before-extension"
sleep 1
grid=(--set T=60,90,120 --set dt=0.001,0.002 --replicas 2)
check "the array extended by a temperature finishes" submit "$work/extended.out"
check "its script has a task per point" grep -qx '#SBATCH --array=1-12' "$work/array/sweep.sbatch"
check "every point of the extended sweep ran" test "$(cat "$work"/array/*/status | grep -c '^0$')" -eq 12
check "the earlier points' folders are untouched" \
  test -z "$(find "$work"/array/T={60,120},* -newer "$work/before-extension")"

finish
