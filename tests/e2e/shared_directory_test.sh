#!/usr/bin/env bash
# Two contests in one directory, each in its own pdlog at the same time: they
# share the station database ZI_VUVU.DAT. Each learns stations (appended at
# once); each quit rewrites the file and must keep the stations the other
# copy appended meanwhile.
#
#   bash shared_directory_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
for c in ALPHA BRAVO; do printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/$c.PAR"; done
printf 'CT1OLD        LX\r\n' >"$dir/ZI_VUVU.DAT"

# Each copy has a tmux server of its own; the helpers act on the one chosen.
declare -A socket status_file stderr_file
switch_to() {
  E2E_SOCKET=${socket[$1]}
  E2E_STATUS_FILE=${status_file[$1]}
  E2E_STDERR=${stderr_file[$1]}
}
start_copy() {
  socket[$1]="$E2E_TMP/$1.sock"
  E2E_SOCKET=${socket[$1]}
  e2e_start "$dir" "$pdlog" --scp off "$1"
  status_file[$1]=$E2E_STATUS_FILE
  stderr_file[$1]=$E2E_STDERR
  e2e_pass_start_up
}
stop_both() {
  for c in ALPHA BRAVO; do
    [ -n "${socket[$c]:-}" ] && switch_to "$c" && [ -S "$E2E_SOCKET" ] && _e2e_stop_server
  done
  e2e_cleanup
}
trap stop_both EXIT
row=7
learn() {  # learn <call> <district> <row of the new QSO>
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_type "$2"
  e2e_keys Enter
  e2e_wait_row "$3" "^║ +$(($3 - 6)) +[0-9]{4} +$1 "
}
quit() {
  e2e_keys M-x
  e2e_wait_for "Are you sure ?  (Y/N)"
  e2e_keys y
  e2e_assert_exit 0 20
}
has_station() { grep -q "^$1 *$2"$'\r'"\$" "$dir/ZI_VUVU.DAT"; }

start_copy ALPHA
start_copy BRAVO
switch_to ALPHA
learn CT1AAA LX 7
switch_to BRAVO
learn CT1BBB PT 7
learn CT1CCC EV 8
switch_to ALPHA
learn CT1DDD FR 8
# Both appended at once: all four are on disk before either quits.
for s in "CT1AAA LX" "CT1BBB PT" "CT1CCC EV" "CT1DDD FR"; do
  has_station $s || e2e_fail "ZI_VUVU.DAT lacks $s before the quits"
done
switch_to ALPHA
quit
switch_to BRAVO
learn CT1EEE LX 9
quit
for s in "CT1OLD LX" "CT1AAA LX" "CT1BBB PT" "CT1CCC EV" "CT1DDD FR" "CT1EEE LX"; do
  has_station $s || e2e_fail "ZI_VUVU.DAT lost $s: $(tr -d '\r' <"$dir/ZI_VUVU.DAT" | tr '\n' '|')"
done
[ "$(wc -l <"$dir/ZI_VUVU.DAT")" = 6 ] || e2e_fail "ZI_VUVU.DAT holds $(wc -l <"$dir/ZI_VUVU.DAT") lines, not 6"
echo "shared_directory_test: two contests, 5 stations learnt between them, 6 in ZI_VUVU.DAT after both quits: ok"
