#!/usr/bin/env bash
# The operator's tools in a real terminal, opened with the keys tmux sends:
# the help at start-up and on M-h and HELP, DISTR and CHKD typed, the live
# partial list and M-p, find (M-s), the notebook (M-n, C-j, C-n) and the
# screen saver (M-m), on a contest with a 30-QSO log.
#
#   bash operator_tools_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

E=$'\e'
dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"

# One length-prefixed field of the 61-byte record: length, text, zero fill.
field() {
  local cap=$1 text=$2
  printf "\\x$(printf %02x ${#text})%s" "$text"
  head -c $((cap - ${#text})) /dev/zero
}
# QSOs 1..30: DLkAA on 20 m, but QSO 5 is CT1ABC, who sent LX.
for k in $(seq 1 30); do
  call="DL${k}AA" nrr=$(printf '%03d' "$k") p=3
  [ "$k" = 5 ] && call=CT1ABC nrr=LX p=6
  field 4 "$(printf '%4d' "$k")"
  field 6 140626
  field 4 "$(printf '10%02d' "$k")"
  field 3 "20 "
  field 14 "$call"
  field 3 59
  field 3 59
  field 4 "$nrr"
  field 6 ""
  field 3 ""
  printf "\\x$(printf %02x $p)"
done >"$dir/TEST.LOG"

cursor_at() { [ "$(e2e_cursor | cut -d' ' -f1-2)" = "$(($1 - 1)) $(($2 - 1))" ]; }
expect_cursor() { e2e_poll 5 cursor_at "$1" "$2" || e2e_fail "cursor at $(e2e_cursor), expected column $1 row $2"; }

# ---- Start-up: the help before the clock dialog ----
e2e_start "$dir" "$pdlog" TEST
e2e_wait_for "...any key..." 20
e2e_keys Space
e2e_wait_for " H E L P "
e2e_assert_row 2 '^║     IMPORTANT! Alt-letter keys can also be typed as Esc then the letter +║$'
e2e_assert_row 3 'C O M M A N D S +PAGE 1 +ESC,PgUp,PgDn,↑,↓'
# Line 1 in yellow, the heading of line 2 in light cyan, on blue.
e2e_wait_row_escaped 2 "${E}\[93m(${E}\[[0-9;]*m)*IMPORTANT"
e2e_wait_row_escaped 3 "${E}\[96m(${E}\[[0-9;]*m)* +C O M M A N D S"
e2e_keys Down
e2e_wait_row 2 'C O M M A N D S'
e2e_keys PPage
e2e_wait_row 2 'IMPORTANT!'
e2e_keys NPage
e2e_wait_row 24 '^║     Always newest version at: +║$'
e2e_assert_row 2 'but with .FIL ext'  # lines 17-39
e2e_keys Down  # the last page: no further
sleep 0.3
e2e_assert_row 24 'Always newest version at:'
e2e_keys Escape
e2e_wait_for "GMT OK?"
e2e_keys Enter
e2e_poll 5 cursor_at 54 12 || e2e_fail "the clock dialog did not go on to the date"
e2e_keys Enter
e2e_wait_gone "GMT OK?"
expect_cursor 15 16  # CALL of the new QSO 31, on row 10 of the log window

# ---- Alt-H: the help, then the CALL field again; HELP typed ----
e2e_keys M-h
e2e_wait_for " H E L P "
e2e_keys Escape
e2e_wait_gone " H E L P "
expect_cursor 15 16  # CALL, where it was
e2e_type "HELP"
e2e_keys Enter
e2e_wait_for " H E L P "
e2e_keys Escape
e2e_wait_gone " H E L P "
e2e_wait_cells 16 15 "              "

# ---- DISTR and CHKD typed ----
e2e_type "DISTR"
e2e_keys Enter
e2e_wait_for " CT PROV. "
e2e_assert_cells 4 58 "AV - AVEIRO"
e2e_assert_cells 13 58 "LR - LEIRIA"
e2e_assert_cells 23 58 "MD - MADEIRA"
e2e_keys Space
e2e_wait_gone " CT PROV. "
sleep 0.2
e2e_type "CHKD"
e2e_keys Enter
e2e_wait_for " CT DISTRICTs WKD/REMAINING "
e2e_assert_row 22 '^║20   AV BJ BR BG CB CO EV FR GD LR LX PG PT SR ST VC VR VS AC MD <1/19>'
e2e_assert_row 20 '^║80   AV BJ .* MD <0/20>'
# LX in green, LR before it in white, both on blue.
e2e_wait_row_escaped 22 "LR ${E}\[32m(${E}\[[0-9;]*m)*LX ${E}\[97m"
e2e_row_escaped 22 | grep -qF "${E}[44m" || e2e_fail "CHKD is not on blue: $(e2e_row_escaped 22 | cat -v)"
e2e_keys Space
e2e_wait_gone "CT DISTRICTs"
sleep 0.2

# ---- The live partial list and Alt-P ----
e2e_type "dl1"
e2e_wait_cells 19 3 "DL1AA"
e2e_assert_cells 19 17 "DL15AA"
e2e_assert_cells 24 3 "DL14AA"
e2e_assert_cells 23 17 "DL19AA"
e2e_keys M-p
e2e_wait_row 19 '^   1 1001 DL1AA +20  SSB 59 001 +SCORE'
e2e_assert_row 24 '^  14 1014 DL14AA +20  SSB 59 014'
e2e_keys Space  # the next page
e2e_wait_row 19 '^  15 1015 DL15AA'
e2e_assert_row 23 '^  19 1019 DL19AA'
e2e_assert_cells 24 1 "$(printf '%61s' '')"
expect_cursor 18 16  # on in the same CALL field, after DL1
e2e_keys BSpace BSpace BSpace
e2e_wait_cells 16 15 "   "

# ---- Alt-S: find by number, and a miss ----
e2e_keys M-s
e2e_wait_for " FIND "
e2e_type "25"
e2e_keys Enter
e2e_wait_gone " FIND "
expect_cursor 21 10  # QSO 25 on row 4 of the log window, after its call
e2e_assert_cells 10 15 "DL25AA"
e2e_keys M-s
e2e_wait_for " FIND "
e2e_type "zzz"
e2e_keys Enter
e2e_wait_cells 19 14 " NOT FOUND "
expect_cursor 21 10  # the entry line stayed
e2e_keys C-End
expect_cursor 15 16

# ---- The notebook: a note, Ctrl-Enter copies its call, Ctrl-N saves ----
e2e_keys M-n
e2e_wait_for " NOTEBOOK HELP "
e2e_assert_contains "CALL═══════════REMARKS"
e2e_assert_cells 19 46 " ↑       -  ONE UP"
e2e_assert_cells 23 46 " ESC     -  EXIT"
expect_cursor 42 3
e2e_type "ea3xyz"
e2e_keys Enter
e2e_type "sked 14.250"
e2e_keys Enter
e2e_wait_cells 3 42 "$(printf '%-15s%s' EA3XYZ 'SKED 14.250')"
expect_cursor 42 4
e2e_keys Up
expect_cursor 42 3
e2e_keys C-j
e2e_wait_gone " NOTEBOOK HELP "
e2e_wait_cells 16 15 "EA3XYZ"
e2e_keys C-n
e2e_wait_cells 19 16 "NOTE-BOOK SAVED -> TEST.NOT"
[ "$(stat -c %s "$dir/TEST.NOT")" = 35 ] || e2e_fail "TEST.NOT is not one note"
[ "$(head -c 7 "$dir/TEST.NOT" | tail -c 6)" = EA3XYZ ] || e2e_fail "TEST.NOT does not hold EA3XYZ"

# ---- Alt-M: the screen saver, and the key that wakes it only wakes it ----
# Dark: no cell keeps the header's red background; the banner falls.
header_shown() { e2e_screen_escaped | grep -qF "${E}[41m"; }
e2e_keys M-m
e2e_poll 5 eval '! header_shown' || e2e_fail "the screen did not go dark"
e2e_assert_contains "pdlog(WW) ver 1.2ß  op.F1XYZ"
e2e_keys x
e2e_wait_row_escaped 2 "${E}\[97m${E}\[41m +║  PORTUGAL DAY DX CONTEST"
e2e_assert_cells 16 15 "EA3XYZ "
expect_cursor 21 16
e2e_assert_cells 6 6 "NR══UTC"

# ---- The quit: the notes were saved, they are not written again ----
e2e_keys M-x
e2e_wait_for "Are you sure"
e2e_keys y
e2e_assert_exit 0
[ "$(stat -c %s "$dir/TEST.NOT")" = 35 ] || e2e_fail "TEST.NOT changed at the quit"
echo "operator tools: ok"
