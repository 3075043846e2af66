#!/usr/bin/env bash
# The sweep templates of examples/sweep/: the temperature sweep's quenches
# bring each crystal point to its set temperature within 2 % (the mean T_K
# of the production run, the temperature the quenches rescale to), and its
# potential energy rises with the temperature; the pressure sweep's runs hold
# their set pressures and its crystal is smaller under the highest one.
source "$(dirname "$0")/lib.sh"
need parallel parallel
examples="$root/examples/sweep"

# Mean of a column over the last run of an MD.thermo.
last_run_mean() {  # MD.thermo, column
  awk -v want="$2" 'NR == 1 { for (i = 2; i <= NF; i++) { if ($i == want) q = i - 1; if ($i == "run") r = i - 1 } next }
    /^#/ { next } $r != last { last = $r; sum = 0; n = 0 } { sum += $q; n++ } END { printf "%.10g\n", sum / n }' "$1"
}
increasing() { sort -g -c <(printf '%s\n' "$@") && [ "$(printf '%s\n' "$@" | sort -u | wc -l)" -eq $# ]; }

status=0
"$sweep" "$examples/melting.in" --set T=40,120,160 --bin "$binary" --out "$work/melting" > "$work/melting.out" 2>&1 || status=$?
check "the temperature sweep runs: $(cat "$work/melting.out")" test "$status" -eq 0
energies=()
for T in 40 120 160; do
  reached="$(last_run_mean "$work/melting/T=$T,seed=1/MD.thermo" T_K)"
  check "the production run at $T K averages $reached K, within 2 %" \
    awk -v T="$T" -v t="$reached" 'BEGIN { exit !(t > 0.98 * T && t < 1.02 * T) }'
  energies+=("$(last_run_mean "$work/melting/T=$T,seed=1/MD.thermo" PE_per_atom_eps)")
done
check "the potential energy rises with the temperature: ${energies[*]}" increasing "${energies[@]}"

status=0
"$sweep" "$examples/compression.in" --set P=1e5,5e7,1e8 --bin "$binary" --out "$work/compression" > "$work/compression.out" 2>&1 || status=$?
check "the pressure sweep runs: $(cat "$work/compression.out")" test "$status" -eq 0
for P in 1e5 5e7 1e8; do
  held="$(last_run_mean "$work/compression/P=$P,seed=1/MD.thermo" P_bar)"
  # The template's density is the crystal's near 60 K: each box starts near
  # its equilibrium and swings by a few per cent at most.
  check "the production run at $P Pa holds $held bar, within 30 bar" \
    awk -v P="$P" -v p="$held" 'BEGIN { d = p - P / 1e5; exit !(d > -30 && d < 30) }'
done
# The flexible box also heats the crystal (see the README): compare the ends
# of the range, where the compression outweighs the thermal expansion.
volumes=("$(last_run_mean "$work/compression/P=1e8,seed=1/MD.thermo" V_A3)" \
         "$(last_run_mean "$work/compression/P=1e5,seed=1/MD.thermo" V_A3)")
check "the crystal is smaller at 1e8 Pa than at 1e5 Pa: ${volumes[*]} cubic Angstrom" increasing "${volumes[@]}"

finish
