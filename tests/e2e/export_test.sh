#!/usr/bin/env bash
# The contest files from a real terminal: pdlog inside tmux at 80x25 logs two
# QSOs, then PRINTLOG (its dialog, with a refused power and lines per page),
# ADIF and LOG/RES (typed as log-res); the result strips on rows 19 and 20
# and the four files are checked, and the run ends with the quit.
#
#   bash export_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

E=$'\e'
dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
crlf_lines() { grep -c $'\r$' "$1"; }

e2e_open_contest "$dir" "$pdlog" TEST

for qso in "dl1abc 1" "ct1abc lx"; do
  e2e_type "${qso% *}"
  e2e_keys Enter Enter Enter
  e2e_type "${qso#* }"
  e2e_keys Enter
done
e2e_wait_cells 9 5 "   3"

# ---- PRINTLOG: the dialog ----
e2e_type "printlog"
e2e_keys Enter
e2e_wait_for "C O N T E S T   L O G   P R I N T"
e2e_assert_cells 9 20 "RIG DESCRIPTION"
e2e_assert_cells 10 20 "TX/RX :"
e2e_assert_cells 10 46 "POWER :       W"
e2e_assert_cells 17 16 " This is to certify that in the contest I have"
e2e_type "ICOM IC-7300 WITH A LONG DESCRIPTION"
e2e_keys Enter
e2e_assert_cells 10 46 "POWER :       W"  # the long TX/RX text stops before it
e2e_type "abc"
e2e_keys Enter
e2e_wait_cells 10 54 "    "
e2e_type "0"
e2e_keys Enter
e2e_type "100"
e2e_keys Enter
e2e_wait_cells 10 46 "POWER : 100   W"
e2e_type "DIPOLE"
e2e_keys Enter
e2e_type "F1XYZ"
e2e_keys Enter
e2e_keys Enter  # no club
e2e_wait_for "Lines / page   :       (range 30 - 70)"
e2e_type "71"
e2e_keys Enter
e2e_wait_cells 22 38 "    "
e2e_type "30"
e2e_keys Enter
e2e_wait_gone "C O N T E S T   L O G   P R I N T"

# ---- the strips, white on magenta ----
e2e_wait_cells 19 14 " CONTEST LOG  OK -> TEST.FIL ! "
e2e_wait_cells 20 14 " CABRILLO FILE OK -> TEST.CBR ! "
e2e_wait_row_escaped 19 "${E}\[45m +CONTEST LOG  OK"
e2e_wait_row_escaped 20 "${E}\[45m +CABRILLO FILE OK"
e2e_assert_cells 7 15 "DL1ABC"  # the log under the dialog is back
[ "$(crlf_lines "$dir/TEST.CBR")" = 17 ] || e2e_fail "TEST.CBR has $(crlf_lines "$dir/TEST.CBR") lines, expected 17"
# The rig keeps its first 35 characters.
grep -q $'^SOAPBOX: RIG:ICOM IC-7300 WITH A LONG DESCRIPTIO\r$' "$dir/TEST.CBR" ||
  e2e_fail "TEST.CBR lacks the rig: $(head -12 "$dir/TEST.CBR")"
grep -q $'^SOAPBOX: PWR:100\r$' "$dir/TEST.CBR" || e2e_fail "TEST.CBR lacks the power"
grep -q $'^QSO: 14000 PH 20[0-9-]\\{8\\} [0-9]\\{4\\} F1XYZ         59 CT1ABC        59   LX 0\r$' "$dir/TEST.CBR" ||
  e2e_fail "TEST.CBR QSO 2: $(grep CT1ABC "$dir/TEST.CBR")"
grep -q $'^                            PAGE  : 3 of 3\r$' "$dir/TEST.FIL" || e2e_fail "TEST.FIL has no page 3 of 3"
[ "$(grep -c $'^\f\r$' "$dir/TEST.FIL")" = 2 ] || e2e_fail "TEST.FIL has not two form feeds"

# ---- ADIF ----
e2e_type "adif"
e2e_keys Enter
e2e_wait_cells 19 14 " CONVERSION READY -> TEST.ADI ! "
[ "$(crlf_lines "$dir/TEST.ADI")" = 5 ] || e2e_fail "TEST.ADI has $(crlf_lines "$dir/TEST.ADI") lines, expected 5"
grep -q '^<call:6>CT1ABC <qso_date:8:d>20' "$dir/TEST.ADI" || e2e_fail "TEST.ADI lacks CT1ABC"

# ---- LOG/RES, typed with a hyphen ----
e2e_type "log-res"
e2e_keys Enter
e2e_wait_cells 19 14 " CONVERSION READY   -> TEST.RES ! "
[ "$(file_size "$dir/TEST.RES")" = $((2 * 47)) ] || e2e_fail "TEST.RES is $(file_size "$dir/TEST.RES") bytes"
grep -q $'^[0-9/]\\{8\\} [0-9]\\{4\\}    2 20  SSB  CT1ABC         59\r$' "$dir/TEST.RES" ||
  e2e_fail "TEST.RES line 2: $(sed -n 2p "$dir/TEST.RES")"
e2e_assert_cells 9 15 "              "  # the call field is empty again

# ---- the quit: the .LOG holds the two QSOs, no temporary file is left ----
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0 20
[ "$(file_size "$dir/TEST.LOG")" = 122 ] || e2e_fail ".LOG is $(file_size "$dir/TEST.LOG") bytes"
ls "$dir" | grep -q '\.tmp$' && e2e_fail "a temporary file is left: $(ls "$dir")"

echo "export_test: ok"
