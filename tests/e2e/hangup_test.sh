#!/usr/bin/env bash
# A hang-up (the tmux holding pdlog goes away) in the middle of a correction
# of a logged QSO: pdlog saves as the quit does, but the QSO being corrected
# is saved as it was last stored, not half typed.
#
#   bash hangup_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"

e2e_open_contest "$dir" "$pdlog" TEST
row=7
for call in DL1ABC K1ABC G4XY; do
  e2e_type "$call"
  e2e_keys Enter Enter Enter
  e2e_type 5
  e2e_keys Enter
  row=$((row + 1))
  e2e_wait_row "$row" "^║ +$((row - 6)) "
done
stored=$(md5sum <"$dir/TEST.LOG")

# Up onto QSO 3 and four Backspaces: its CALL is empty on the screen, then the hang-up.
e2e_keys Up
e2e_wait_cursor() { [ "$(e2e_cursor | cut -d' ' -f2)" = 8 ]; }
e2e_poll 5 e2e_wait_cursor || e2e_fail "the entry line did not go up to QSO 3"
e2e_keys BSpace BSpace BSpace BSpace
e2e_wait_cells 9 15 "      "
_e2e_stop_server
grep -qx "pdlog: ended by signal 1, contest files saved" "$E2E_STDERR" ||
  e2e_fail "the hang-up said '$(cat "$E2E_STDERR")'"
[ "$(md5sum <"$dir/TEST.LOG")" = "$stored" ] || e2e_fail "the half-typed correction reached TEST.LOG"
grep -q "G4XY" "$dir/TEST.LOG" || e2e_fail "QSO 3 lost its call"
echo "hangup_test: ok"
