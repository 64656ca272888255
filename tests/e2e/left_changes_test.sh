#!/usr/bin/env bash
# A change left on a logged QSO with a move key, not finished, is stored at
# once, as the quit would store it: after Ctrl-P (points 6 to 8) and Down, or
# a call corrected and left with Up, a kill -9 keeps what the screen showed.
#
#   bash left_changes_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"

start() {
  e2e_start "$dir" "$pdlog" --scp off TEST
  e2e_pass_start_up
}
kill_hard() {
  local pid
  pid=$(e2e_program_pid) || e2e_fail "no pdlog to kill"
  kill -KILL "$pid"
  e2e_wait_exit 10
}
# The points byte (the last of the 61) of record k on disk.
points_on_disk() { od -An -tu1 -j $((($1 - 1) * 61 + 60)) -N1 "$dir/TEST.LOG" | tr -d ' '; }
_cursor_row_is() { [ "$(e2e_cursor | cut -d' ' -f2)" = "$1" ]; }
cursor_to_row() { e2e_poll 5 _cursor_row_is "$(($1 - 1))" || e2e_fail "the entry line is not on screen row $1"; }

start
e2e_type CT1ABC
e2e_keys Enter Enter Enter
e2e_type LX
e2e_keys Enter
e2e_wait_row 7 '^║ +1 +[0-9]{4} +CT1ABC +20 +59 +59 +LX +6 '
e2e_type DL1ABC
e2e_keys Enter Enter Enter
e2e_type 5
e2e_keys Enter
e2e_wait_row 8 '^║ +2 +[0-9]{4} +DL1ABC +20 +59 +59 +005 +3 '
[ "$(points_on_disk 1)" = 6 ] || e2e_fail "QSO 1 was stored with $(points_on_disk 1) points"

# ---- Ctrl-P on QSO 1: 6 to 8, then Down; killed ----
e2e_keys Up Up
cursor_to_row 7
e2e_keys C-p Up Up Enter
e2e_wait_row 7 '^║ +1 +[0-9]{4} +CT1ABC .* 8 '
e2e_keys Down
cursor_to_row 8
kill_hard
[ "$(points_on_disk 1)" = 8 ] || e2e_fail "after Ctrl-P and Down, QSO 1 has $(points_on_disk 1) points on disk, not 8"
[ -e "$dir/TEST.JNL" ] && e2e_fail "a journal is left"
echo "left_changes_test: Ctrl-P 6 -> 8 and Down, then kill -9: 8 points on disk"

# ---- A call corrected on QSO 2 and left with Up; killed ----
start
e2e_wait_row 8 '^║ +2 +[0-9]{4} +DL1ABC '
e2e_keys Up
cursor_to_row 8
e2e_keys BSpace
e2e_type D
e2e_wait_cells 8 15 "DL1ABD"
e2e_keys Up
cursor_to_row 7
kill_hard
grep -q DL1ABD "$dir/TEST.LOG" || e2e_fail "the corrected call of QSO 2 is not on disk"
grep -q DL1ABC "$dir/TEST.LOG" && e2e_fail "the old call of QSO 2 is still on disk"
[ "$(points_on_disk 1)" = 8 ] || e2e_fail "QSO 1 lost its points"
[ "$(stat -c %s "$dir/TEST.LOG")" = 122 ] || e2e_fail "TEST.LOG is $(stat -c %s "$dir/TEST.LOG") bytes, not 2 records"
echo "left_changes_test: a call corrected and left with Up, then kill -9: on disk"
echo "left_changes_test: ok"
