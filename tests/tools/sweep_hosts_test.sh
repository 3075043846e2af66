#!/usr/bin/env bash
# tools/sweep --hosts against a real OpenSSH server standing in for a second
# machine: the test starts sshd on the loopback address of a network
# namespace of its own (and its privilege separation folder in a mount
# namespace of its own), with a port, host key and throwaway user key in its
# scratch folder, and ends it by its process id. The points run through it
# with their files sent and returned (and, with --shared, in place), and
# equal those of a local sweep, also beside this machine (":"); a program
# missing over there fails every point with the remote shell's message.
source "$(dirname "$0")/lib.sh"
need parallel parallel
need rsync rsync
need ssh openssh-client
[ -x /usr/sbin/sshd ] || skip "sshd is not installed (apt-get install openssh-server)"
isolate_network || skip "the ssh server needs a network namespace of its own: $isolation_refused"

# sshd, run as root, insists on its privilege separation folder /run/sshd:
# an empty /run of the test's own mount namespace holds it, so that tests
# running at the same time do not share it.
if [ "$(id -u)" -eq 0 ]; then
  mount -t tmpfs -o mode=0755 tmpfs /run
  mkdir -m 0755 /run/sshd
fi

keys="$work/ssh"
mkdir -m 700 "$keys"
ssh-keygen -q -t ed25519 -N '' -f "$keys/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$keys/user_key"
cp "$keys/user_key.pub" "$keys/authorized_keys"
echo "second $(cat "$keys/host_key.pub")" > "$keys/known_hosts"
cat > "$keys/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port 2222
HostKey $keys/host_key
PidFile $keys/sshd.pid
AuthorizedKeysFile $keys/authorized_keys
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
# GNU parallel opens several connections per point at once; sshd's default
# (10 unauthenticated at a time) resets the rest on a loaded machine.
MaxStartups 200
MaxSessions 200
EOF
cat > "$keys/ssh_config" <<EOF
Host second
  HostName 127.0.0.1
  Port 2222
  User $(id -un)
  IdentityFile $keys/user_key
  IdentitiesOnly yes
  HostKeyAlias second
  UserKnownHostsFile $keys/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
EOF
/usr/sbin/sshd -D -e -f "$keys/sshd_config" 2> "$keys/sshd.log" &
sshd_pid=$!
cleanups+=("kill $sshd_pid; wait $sshd_pid")
export PARALLEL_SSH="ssh -F $keys/ssh_config"
for _ in $(seq 50); do
  $PARALLEL_SSH second true 2>/dev/null && break
  sleep 0.2
done
$PARALLEL_SSH second true || { echo "$test_name: sshd did not answer: $(cat "$keys/sshd.log")" >&2; exit 1; }

# The program over there notes the folder it runs in.
cat > "$work/remote-argonmd" <<EOF
#!/bin/sh
pwd >> "$work/where.log"
exec "$binary" "\$@"
EOF
chmod +x "$work/remote-argonmd"
echo "4/second" > "$work/hosts"
short_template "$work/short.in"
grid=(--set T=60,120 --set dt=0.001,0.002 --replicas 2)

"$sweep" "$work/short.in" "${grid[@]}" --bin "$binary" --out "$work/local" > /dev/null

remote_sweep() {  # folder, then more options; fills $work/NAME.out, returns the status
  local folder=$1
  shift
  rm -f "$work/where.log"
  "$sweep" "$work/short.in" "${grid[@]}" --hosts "${hosts:-$work/hosts}" --remote-bin "$work/remote-argonmd" "$@" \
    --out "$work/$folder" > "$work/$folder.out" 2>&1
}

status=0
remote_sweep sent || status=$?
check "the sweep over ssh succeeds: $(cat "$work/sent.out")" test "$status" -eq 0
check "every point ran on the second machine" \
  test "$(tail -n +2 "$work/sent/joblog" | cut -f 2 | sort | uniq -c | xargs)" = "8 second"
check "the points ran in copies, not in the sweep folder" \
  test "$(grep -c "^$work/sent" "$work/where.log")" -eq 0 -a "$(wc -l < "$work/where.log")" -eq 8
check "the copies over there are removed" bash -c '! xargs ls -d < "$1" 2>/dev/null' _ "$work/where.log"
check "the files sent and returned equal the local sweep's" same_sweeps "$work/local" "$work/sent"

# Extended by a temperature, the sweep sends only the new points; the job
# log, renumbered from the commands that sent the earlier ones, follows
# points.tsv.
rm -f "$work/where.log"
status=0
"$sweep" "$work/short.in" --set T=60,90,120 --set dt=0.001,0.002 --replicas 2 --hosts "$work/hosts" \
  --remote-bin "$work/remote-argonmd" --out "$work/sent" > "$work/extended.out" 2>&1 || status=$?
check "the sweep over ssh extended succeeds: $(cat "$work/extended.out")" test "$status" -eq 0
check "only the four new points were sent" test "$(wc -l < "$work/where.log")" -eq 4
check "each job log entry has the number of its point's line in points.tsv" \
  awk -F '\t' 'FNR == NR { if (FNR > 1) folder[FNR - 1] = $1; next }
                FNR > 1 { n++; if (index($9, folder[$1]) == 0) bad = 1 }
                END { exit bad || n != 12 }' "$work/sent/points.tsv" "$work/sent/joblog"

# A point whose folder was removed here has no result: the next call sends
# it again, though the job log says it ran, and it comes back whole.
rm -r "$work/sent/T=60,dt=0.002,seed=2"
rm -f "$work/where.log"
status=0
"$sweep" "$work/short.in" --set T=60,90,120 --set dt=0.001,0.002 --replicas 2 --hosts "$work/hosts" \
  --remote-bin "$work/remote-argonmd" --out "$work/sent" > "$work/lost.out" 2>&1 || status=$?
check "a point whose folder was removed is sent again: $(cat "$work/lost.out")" \
  test "$status" -eq 0 -a "$(wc -l < "$work/where.log")" -eq 1
check "... and returns as in the local sweep" same_run "$work/local/T=60,dt=0.002,seed=2" "$work/sent/T=60,dt=0.002,seed=2"

status=0
remote_sweep shared --shared || status=$?
check "the sweep over ssh on a shared folder succeeds: $(cat "$work/shared.out")" test "$status" -eq 0
check "with --shared the points ran in their own folders" \
  test "$(sort "$work/where.log" | xargs)" = "$(tail -n +2 "$work/shared/points.tsv" | cut -f 1 | sed "s|^|$work/shared/|" | sort | xargs)"
check "the shared sweep equals the local one" same_sweeps "$work/local" "$work/shared"

# ":" is this machine, alone or beside another: its points run in their own
# folders, the others' in copies over there, and all equal the local sweep.
here=0
for logins in ":" ":,4/second"; do
  here=$((here + 1))
  hosts="$work/hosts-$here"
  tr , '\n' <<< "$logins" > "$hosts"
  status=0
  hosts=$hosts remote_sweep "here-$here" || status=$?
  # The program's own warnings (the time step 0.002) are the points', not the hosts'.
  check "the sweep on '$logins' succeeds, without warnings: $(cat "$work/here-$here.out")" \
    test "$status" -eq 0 -a "$(grep -v "warnings from argonmd" "$work/here-$here.out" | grep -c "sweep:\|parallel:")" -eq 1
  check "on '$logins' the points that ran here ran in their own folders, the others in copies" \
    test "$(grep -c "^$work/here-$here/" "$work/where.log")" -eq "$(tail -n +2 "$work/here-$here/joblog" | cut -f 2 | grep -cx :)" \
      -a "$(wc -l < "$work/where.log")" -eq 8
  check "the sweep on '$logins' equals the local one" same_sweeps "$work/local" "$work/here-$here"
done
check "the points of ':' alone all ran here" \
  test "$(tail -n +2 "$work/here-1/joblog" | cut -f 2 | sort | uniq -c | xargs)" = "8 :"

status=0
"$sweep" "$work/short.in" --set T=60 --set dt=0.001 --hosts "$work/hosts" --remote-bin /nonexistent/argonmd \
  --out "$work/missing" > "$work/missing.out" 2>&1 || status=$?
check "a program missing over there fails the point" test "$status" -eq 1
check "its message comes back: $(cat "$work/missing.out")" grep -q "FAILED .*(status 127: .*/nonexistent/argonmd" "$work/missing.out"

finish
