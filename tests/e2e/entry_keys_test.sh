#!/usr/bin/env bash
# The keys of a QSO as an operator types them, in a real terminal: a district
# typed over the one the station database filled in; keys typed ahead of a
# refused NRR dropped, not put in the field asked for again; Alt-H in CALL
# showing the help with the call typed on afterwards; and the key that wakes
# the screen saver only waking it.
#
#   bash entry_keys_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"
printf 'CT1FVJ        PT\r\n' >"$dir/ZI_VUVU.DAT"

hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' '  '; }
cursor_at() { [ "$(e2e_cursor | cut -d' ' -f1-2)" = "$(($1 - 1)) $(($2 - 1))" ]; }
# log_text <qso> <offset> <capacity>: a field of the stored record.
log_text() {
  local at=$((($1 - 1) * 61 + $2)) len
  len=$(od -An -tu1 -j "$at" -N1 "$dir/TEST.LOG" | tr -d ' ')
  ((len > $3)) && len=$3
  dd if="$dir/TEST.LOG" bs=1 skip=$((at + 1)) count="$len" 2>/dev/null
}
records() { echo $(($(stat -c %s "$dir/TEST.LOG" 2>/dev/null || echo 0) / 61)); }
_records_are() { [ "$(records)" = "$1" ]; }
expect_qso() {  # <qso> <call> <nrr>
  e2e_poll 5 _records_are "$1" || e2e_fail "$(records) QSOs stored, expected $1"
  [ "$(log_text "$1" 21 14)" = "$2" ] || e2e_fail "QSO $1 is '$(log_text "$1" 21 14)', expected $2"
  [ "$(log_text "$1" 44 4)" = "$3" ] || e2e_fail "QSO $1 NRR is '$(log_text "$1" 44 4)', expected $3"
}

e2e_start "$dir" "$pdlog" --scp off TEST
e2e_wait_for "...any key..." 20
e2e_keys Space
e2e_wait_for " H E L P " 20
e2e_keys Escape
e2e_wait_for "GMT OK?" 20
e2e_keys Enter Enter
e2e_wait_gone "GMT OK?"
e2e_poll 5 cursor_at 15 7 || e2e_fail "not in the CALL field: $(e2e_cursor)"
# The entry line's screen row and the QSOs stored so far.
row=7 qso=0
# logged <call> <nrr>: the next QSO is stored so, the entry line goes on.
logged() {
  qso=$((qso + 1)) row=$((row + 1))
  expect_qso "$qso" "$1" "$2"
  e2e_poll 5 cursor_at 15 "$row" || e2e_fail "not on the next line: $(e2e_cursor)"
}

# The station database is asked from the second QSO on.
e2e_type "dl1abc"
e2e_keys Enter Enter Enter
e2e_type "1"
e2e_keys Enter
logged DL1ABC 001

# ---- a district typed over the pre-filled one ----
e2e_type "ct1fvj"
e2e_keys Space
e2e_wait_cells "$row" 40 "PT"
e2e_type "ev"
e2e_wait_cells "$row" 40 "EV  "
e2e_keys Enter
logged CT1FVJ EV

# ---- keys typed ahead of a refused NRR: dropped, in one burst ----
# shellcheck disable=SC2046
e2e_bytes $(hex "ct1edg xx") 0d $(hex 14250) 0d $(hex jr1a)
e2e_poll 5 cursor_at 40 "$row" || e2e_fail "the refused NRR is not asked for again: $(e2e_cursor)"
e2e_wait_cells "$row" 15 "CT1EDG "
e2e_wait_cells "$row" 40 "    "
e2e_assert_not_contains "JR1A"
[ "$(records)" = "$qso" ] || e2e_fail "a QSO was stored with the keys typed ahead"
e2e_type "lx"
e2e_keys Enter
logged CT1EDG LX
e2e_assert_cells "$row" 15 "              "

# ---- Alt-H in CALL: the help, then the call typed on ----
e2e_type "k1a"
e2e_wait_cells "$row" 15 "K1A"
e2e_keys M-h
e2e_wait_for " H E L P "
e2e_keys Escape
e2e_wait_gone " H E L P "
e2e_poll 5 cursor_at 18 "$row" || e2e_fail "not back in CALL after the help: $(e2e_cursor)"
e2e_type "bc"
e2e_wait_cells "$row" 15 "K1ABC"
e2e_keys Enter Enter Enter
e2e_type "2"
e2e_keys Enter
logged K1ABC 002

# ---- the key that wakes the screen saver only wakes it ----
e2e_type "g4a"
e2e_wait_cells "$row" 15 "G4A"
for waking in k Space Enter; do
  e2e_keys M-m
  e2e_wait_for "op.F1XYZ"  # the banner falling down the dark screen
  e2e_keys "$waking"
  e2e_wait_gone "op.F1XYZ"
  e2e_poll 5 cursor_at 18 "$row" || e2e_fail "$waking woke the saver and moved the cursor: $(e2e_cursor)"
  e2e_assert_cells "$row" 15 "G4A "
done
e2e_type "bc"
e2e_wait_cells "$row" 15 "G4ABC"
e2e_keys Enter Enter Enter
e2e_type "3"
e2e_keys Enter
logged G4ABC 003

e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0
echo "entry_keys_test: ok"
