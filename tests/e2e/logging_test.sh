#!/usr/bin/env bash
# Logging in a real terminal: pdlog inside tmux at 80x25 on a contest whose
# .PAR exists. QSOs are typed with the keys tmux sends (M-i, BSpace, F11,
# Space, C-j ...); the screen is read back with capture-pane (with colours
# where they matter) and the .LOG with its 61-byte records after each QSO.
# Then a dupe, the band keys with the statistics highlight, moving through
# the log, the points of a logged QSO, the jump, the archive copy, the clock
# and the quit.
#
#   bash logging_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

E=$'\e'
dir="$E2E_TMP/contest"
arch="$E2E_TMP/archive"
mkdir -p "$dir" "$arch"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"
log="$dir/TEST.LOG"

# ---- Reading the .LOG ----
# field <file> <record 1..> <offset> : the length-prefixed text at that offset.
field() {
  local at=$((($2 - 1) * 61 + $3)) len
  len=$(od -An -tu1 -j "$at" -N1 "$1" | tr -dc '0-9')
  [ -n "$len" ] || return 1
  dd if="$1" bs=1 skip=$((at + 1)) count="$len" status=none
}
# record <file> <n>: NR|DATE|UTC|BAND|CALL|RS|RR|NRR|DXCC|DIST|P
record() {
  local f=$1 n=$2 off out=""
  for off in 0 5 12 17 21 36 40 44 49 56; do
    out+="$(field "$f" "$n" "$off")|"
  done
  out+=$(od -An -tu1 -j $(((n - 1) * 61 + 60)) -N1 "$f" | tr -dc '0-9')
  printf '%s\n' "$out"
}
file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
_size_is() { [ "$(file_size "$1")" = "$2" ]; }

# expect_record <n> <regex>: the file holds n records, the last as given,
# stamped with today's date (UTC) and a time of this run.
expect_record() {
  local n=$1
  e2e_poll 10 _size_is "$log" $((n * 61)) || e2e_fail ".LOG is $(file_size "$log") bytes, expected $((n * 61))"
  local got
  got=$(record "$log" "$n")
  printf '%s\n' "$got" | grep -qE -- "$2" || e2e_fail "record $n is '$got', expected /$2/"
  local date utc
  date=$(cut -d'|' -f2 <<<"$got")
  utc=$(cut -d'|' -f3 <<<"$got")
  [ "$date" = "$(date -u +%d%m%y)" ] || [ "$date" = "$day_at_start" ] ||
    e2e_fail "record $n has DATE $date, the date is $(date -u +%d%m%y)"
  [[ $utc =~ ^([01][0-9]|2[0-3])[0-5][0-9]$ ]] || e2e_fail "record $n has UTC '$utc'"
}

# ---- Reading the screen ----
# The log window's row r is screen row r + 6; its column c is screen column c + 1.
cursor_row_is() { [ "$(e2e_cursor | cut -d' ' -f2)" = $(($1 - 1)) ]; }
# expect_entry <qso> <screen row>: that QSO's line on the row, the cursor in
# its CALL field just after the call.
expect_entry() {
  e2e_wait_cells "$2" 5 "$(printf '%4d' "$1")"
  local x call
  e2e_poll 5 cursor_row_is "$2" || e2e_fail "cursor not on row $2 for QSO $1: $(e2e_cursor)"
  call=$(e2e_cells "$2" 15 14)
  call=${call%% *}
  read -r x _ <<<"$(e2e_cursor)"
  [ "$x" = $((14 + ${#call})) ] ||
    e2e_fail "cursor in column $((x + 1)) on QSO $1, expected $((15 + ${#call})), after the call '$call'"
}
# A statistics band row (screen row) in brown, the highlight of CurrentBand.
highlighted() { e2e_row_escaped "$1" | grep -qE "${E}\[43m(80|40|20|15|10) "; }
_highlight_on() {
  local r
  for r in 8 9 10 11 12; do
    if [ "$r" = "$1" ]; then highlighted "$r" || return 1; else ! highlighted "$r" || return 1; fi
  done
}
expect_highlight() {
  e2e_poll 5 _highlight_on "$1" ||
    e2e_fail "statistics highlight not (only) on row $1: $(e2e_row_escaped "$1" | cat -v)"
}
cursor_style_is() { [ "$(e2e_last_cursor_style)" = "$1" ]; }

day_at_start=$(date -u +%d%m%y)

# ---- Start-up ----
e2e_start "$dir" "$pdlog" --archive "$arch" TEST
e2e_wait_for "...any key..." 20
e2e_assert_row 1 'Prefix table'
e2e_keys Space
# The help, shown once before the first QSO.
e2e_wait_for " H E L P "
e2e_assert_row 2 'IMPORTANT! Alt-letter keys can also be typed as Esc then the letter'
e2e_keys Escape
e2e_wait_for "GMT OK?"
e2e_wait_cells 11 47 "TIME : "
e2e_keys Enter
cursor_on_date() { [ "$(e2e_cursor | cut -d' ' -f1-2)" = "53 11" ]; }
e2e_poll 5 cursor_on_date || e2e_fail "the clock dialog did not go on to the date: $(e2e_cursor)"
e2e_keys Enter
e2e_wait_gone "GMT OK?"

# The logging screen: header, title row, statistics, dupe window band column.
e2e_assert_row 2 'PORTUGAL DAY DX CONTEST \(WW USERS\) ver 1\.2ß'
e2e_assert_cells 4 6 "F I L E   :   TEST"
e2e_assert_cells 5 6 "C A L L   :   F1XYZ"
e2e_assert_row 6 '^╔════NR══UTC════CALL════════BAN═RS══RR═NRR══P═DXCC═══DISTR══╗'
e2e_assert_cells 3 67 "STATISTICS"
e2e_assert_cells 22 2 "20"
e2e_wait_row_escaped 2 "${E}\[97m${E}\[41m"  # header: white on red
e2e_wait_row_escaped 7 "${E}\[42m"             # log window: green
expect_entry 1 7
expect_highlight 10                            # 20 m, the band at start
e2e_poll 5 cursor_style_is 4 || e2e_fail "overwrite cursor not an underline: '$(e2e_last_cursor_style)'"

# ---- QSO 1: lower case becomes capitals; Enter through RS, RR, NRR ----
e2e_type "dl1abc"
e2e_wait_cells 7 15 "DL1ABC"
e2e_keys Enter Enter Enter
e2e_type "1"
e2e_keys Enter
expect_record 1 '^   1\|[0-9]{6}\|[0-9]{4}\|20 \|DL1ABC\|59\|59\|001\|DL   \|\|3$'
expect_entry 2 8
e2e_assert_cells 7 5 "   1"
e2e_assert_cells 7 15 "DL1ABC"
e2e_assert_cells 7 30 "20 59  59 001  3 DL"
e2e_assert_cells 7 10 "$(field "$log" 1 12)"
e2e_wait_row 10 '20 +1 +1 +3 *$'

# ---- QSO 2: insert mode (M-i, block cursor), Space to NRR ----
e2e_type "k1bc"
e2e_wait_cells 8 15 "K1BC"
e2e_keys Left Left M-i
e2e_poll 5 cursor_style_is 2 || e2e_fail "insert cursor not a block: '$(e2e_last_cursor_style)'"
e2e_type "a"
e2e_wait_cells 8 15 "K1ABC "
e2e_keys M-i
e2e_poll 5 cursor_style_is 4 || e2e_fail "M-i did not bring the underline back"
e2e_keys Space
e2e_type "12"
e2e_keys Enter
expect_record 2 '^   2\|[0-9]{6}\|[0-9]{4}\|20 \|K1ABC\|59\|59\|012\|K    \|\|3$'
expect_entry 3 9

# ---- QSO 3: BSpace deletes the last character ----
e2e_type "g4abcx"
e2e_wait_cells 9 15 "G4ABCX"
e2e_keys BSpace
e2e_wait_cells 9 15 "G4ABC "
e2e_keys Enter Enter Enter
e2e_type "7"
e2e_keys Enter
expect_record 3 '^   3\|[0-9]{6}\|[0-9]{4}\|20 \|G4ABC\|59\|59\|007\|G    \|\|3$'
expect_entry 4 10

# ---- QSO 4: F11 wipes the new line; a Portuguese district ----
e2e_type "xx9zz"
e2e_wait_cells 10 15 "XX9ZZ"
e2e_keys F11
e2e_wait_cells 10 15 "              "
expect_entry 4 10
e2e_type "ct1abc"
e2e_keys Enter
e2e_wait_for "CT   new multipl. on 20"
e2e_keys Enter Enter
e2e_type "lx"
e2e_keys Enter
expect_record 4 '^   4\|[0-9]{6}\|[0-9]{4}\|20 \|CT1ABC\|59\|59\|LX\|CT   \|LX_\|6$'
e2e_wait_for "LX_  new multipl. on 20"
expect_entry 5 11
e2e_assert_cells 10 54 "LX_"
e2e_wait_row 10 '20 +4 +5 +15 *$'

# ---- QSO 5: a dupe, marked on the entry line and listed in the dupe window ----
e2e_type "dl1abc"
e2e_keys Enter
e2e_wait_cells 11 15 "DL1ABC █████"
e2e_wait_row_escaped 11 "${E}\[91m(${E}\[[0-9;]*m)*DL1ABC █████"
# The 20 m row of the dupe window shows QSO 1 in light red.
d1=$(field "$log" 1 5)
e2e_wait_cells 22 8 "   1   ${d1:0:2}.${d1:2:2}.${d1:4:2} $(field "$log" 1 12) DL1ABC 59 59001 3 DL"
e2e_wait_row_escaped 22 "${E}\[91m(${E}\[[0-9;]*m)*   1   "
e2e_assert_cells 11 45 "0"
e2e_keys Enter Enter
e2e_type "5"
e2e_keys Enter
expect_record 5 '^   5\|[0-9]{6}\|[0-9]{4}\|20 \|DL1ABC\|59\|59\|005\|\|\|0$'
expect_entry 6 12
e2e_wait_row 10 '20 +5 +5 +15 *$'

# ---- QSO 6: M-F1 moves the new line to 15 m, the highlight follows ----
e2e_keys M-F1
expect_highlight 11
e2e_wait_cells 12 30 "15 "
e2e_type "ja1abc"
e2e_keys Space
e2e_type "6"
e2e_keys Enter
expect_record 6 '^   6\|[0-9]{6}\|[0-9]{4}\|15 \|JA1ABC\|59\|59\|006\|JA   \|\|3$'
expect_entry 7 13
e2e_wait_row 11 '15 +1 +1 +3 *$'
e2e_keys M-F2
expect_highlight 10
e2e_wait_cells 13 30 "20 "
e2e_keys M-F2 M-F2
expect_highlight 8
e2e_keys M-F2
expect_highlight 12  # 80 m wraps to 10 m
e2e_keys M-F1 M-F1 M-F1 M-F1
expect_highlight 11
e2e_wait_cells 13 30 "15 "
stored=$(od -An -tx1 -v -N 365 "$log")  # all but QSO 6's points

# ---- Moving through the log ----
e2e_keys C-Home
expect_entry 1 7
e2e_keys C-End
expect_entry 7 13
e2e_keys PPage
expect_entry 1 7
e2e_keys NPage
expect_entry 7 13
e2e_keys Up Up
expect_entry 5 11
e2e_keys Down
expect_entry 6 12

# Points of logged QSO 6 with C-p: Up and Down, any other key ends.
e2e_keys C-p
e2e_poll 5 cursor_style_is 5 || e2e_fail "points cursor not a bar: '$(e2e_last_cursor_style)'"
e2e_keys Up
e2e_wait_cells 12 45 "4"
e2e_keys Down Down
e2e_wait_cells 12 45 "2"
e2e_keys Escape
e2e_wait_row 11 '15 +1 +1 +2 *$'
e2e_poll 5 cursor_style_is 4 || e2e_fail "the editing cursor did not come back after C-p"
e2e_assert_cursor 15 12  # back at the start of the CALL field

# Band of a logged QSO: M-F2 from 15 to 20 m and back; the statistics stay.
e2e_keys M-F2
e2e_wait_cells 12 30 "20 "
e2e_wait_row 10 '20 +5 +5 +15 *$'
e2e_keys M-F1
e2e_wait_cells 12 30 "15 "

# M-1: jump to QSO 2, which goes to row 1 with numbered empty slots below.
e2e_keys M-1
e2e_wait_for "JUMP TO"
e2e_wait_for "QSO Nr :"
e2e_type "2"
e2e_keys Enter
e2e_wait_gone "JUMP TO"
expect_entry 2 7
e2e_assert_cells 7 15 "K1ABC"
e2e_assert_cells 12 5 "   7"
e2e_assert_cells 13 5 "   8"
e2e_assert_row 13 '^║      8 {36}0 {15}║'
e2e_assert_cells 17 5 "  12"
# A jump to the new line or beyond is ignored.
e2e_keys M-1
e2e_wait_for "QSO Nr :"
e2e_type "7"
e2e_keys Enter
e2e_wait_gone "JUMP TO"
expect_entry 2 7
e2e_keys C-End
expect_entry 7 12
# A change left on a logged line is stored when the line is left: QSO 6's
# points, now 2; nothing else of this reached the file.
[ "$(record "$log" 6 | cut -d'|' -f4,5,11)" = "15 |JA1ABC|2" ] ||
  e2e_fail "QSO 6 on disk is '$(record "$log" 6)', expected the points changed to 2"
[ "$(od -An -tx1 -v -N 365 "$log")" = "$stored" ] || e2e_fail "moving through the log changed the .LOG"

# ---- C-j: archive copy to the --archive directory ----
e2e_keys C-j
e2e_wait_for "CONTEST-LOG SAVED TO DRIVE A: !"
e2e_wait_row_escaped 19 "${E}\[45m +CONTEST-LOG SAVED"
[ "$(file_size "$arch/TEST.LOG")" = 366 ] || e2e_fail "archive .LOG is $(file_size "$arch/TEST.LOG") bytes"
cmp -s -n 305 "$log" "$arch/TEST.LOG" || e2e_fail "archive .LOG differs in QSOs 1-5"
[ "$(record "$arch/TEST.LOG" 6 | cut -d'|' -f4,5,11)" = "15 |JA1ABC|2" ] ||
  e2e_fail "archive QSO 6 is '$(record "$arch/TEST.LOG" 6)', expected the points changed to 2"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n' | cmp -s -n 25 - "$arch/TEST.PAR" ||
  e2e_fail "archive .PAR: $(od -c "$arch/TEST.PAR" | head -3)"
[ "$(grep -c $'\r$' "$arch/TEST.PAR")" = 6 ] || e2e_fail "archive .PAR has not 6 CRLF lines"
expect_entry 7 12

# ---- The clock face advances while the program waits for a key ----
_clock_shown() { [[ $(e2e_cells 1 71 8) =~ ^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$ ]]; }
e2e_poll 5 _clock_shown || e2e_fail "clock shows '$(e2e_cells 1 71 8)'"
clock=$(e2e_cells 1 71 8)
_clock_moved() { [ "$(e2e_cells 1 71 8)" != "$clock" ]; }
e2e_poll 5 _clock_moved || e2e_fail "the clock stands at $clock"
e2e_assert_cells 1 63 "TIME -"

# ---- Quit with M-x: the whole log is rewritten, with QSO 6's new points ----
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0 20
[ "$(file_size "$log")" = 366 ] || e2e_fail ".LOG after quit is $(file_size "$log") bytes"
cmp -s "$log" "$arch/TEST.LOG" || e2e_fail ".LOG after quit differs from the archive copy"
[ "$(sed -n 6p "$dir/TEST.PAR" | tr -d '\r')" -gt 0 ] || e2e_fail "operating time not stored"
grep -q '^CT1ABC *LX' "$dir/ZI_VUVU.DAT" || e2e_fail "station database did not learn CT1ABC LX"
[ "$(e2e_alternate_on)" = 0 ] || e2e_fail "the alternate screen was not left"

echo "logging_test: ok"
