#!/usr/bin/env bash
# A contest scored by REP's rules since 2010 in a real terminal: a DL
# station works, on 20 m, mainland, Madeira and Azores stations, its own
# country, another continent and a dupe, then CT1ABC again on 40 m. The
# statistics window must give the points and multiplier points of the rule
# text; the header names the rules; a code out of its area is taken with a
# warning; a --rules that contradicts the contest is refused, nothing written.
#
#   bash rules_2010_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'DL1XYZ\r\nDL\r\nHANS\r\nBERLIN\r\n\r\n0\r\n' >"$dir/PD10.PAR"
printf '2010\r\n' >"$dir/PD10.RUL"

# qso <call> <nrr>: the keys of one QSO, the reports taken as they are.
qso() {
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_type "$2"
  e2e_keys Enter
}
# stats_is <row> <regex>: the statistics column (right of the log frame) of a row.
stats_is() { e2e_row "$1" | sed 's/^.*║ //' | grep -qE -- "^$2 *\$"; }

e2e_open_contest "$dir" "$pdlog" PD10
e2e_wait_for "CLASS 2010: SOMB SSB"

qso CT1ABC LX
qso CT1XYZ PT
qso CU2ABC AH
qso CT3ABC FU
qso DL1ABC 1
qso K1ABC 2
qso CT1ABC LX  # a dupe on 20 m
e2e_keys M-F2  # 40 m
# The station database learned CT1ABC's LX on 20 m and fills it in.
e2e_type CT1ABC
e2e_keys Enter Enter Enter
e2e_wait_row 14 'CT1ABC +40 59  59  LX'
e2e_keys Enter

e2e_poll 10 test "$(stat -c %s "$dir/PD10.LOG" 2>/dev/null || echo 0)" = $((8 * 80)) ||
  e2e_fail ".LOG is not 8 records"
# The band rows (80..10 m), the totals and the score.
_stats_are() {
  stats_is 8 '80 +0 +0 +0' && stats_is 9 '40 +1 +6 +10' && stats_is 10 '20 +7 +25 +43' &&
    stats_is 14 'TOTAL +31 +53' && e2e_row 19 | grep -qE 'SCORE +1643 *$'
}
e2e_poll 10 _stats_are || e2e_fail "the statistics window is not the rule text's"

# A Madeira code for an Azores call: taken, with a warning.
qso CU3XY FU
e2e_wait_for "FU: MADEIRA CODE, CU3XY: AZORES"
e2e_poll 10 test "$(stat -c %s "$dir/PD10.LOG")" = $((9 * 80)) || e2e_fail "the code out of its area was not taken"

e2e_type QUIT
e2e_keys Enter
e2e_type Y
e2e_wait_exit
e2e_assert_exit 0

# The contest keeps its rules: --rules 2007 on it is refused and writes nothing.
before=$(e2e_fingerprint "$dir")
e2e_start "$dir" "$pdlog" --rules 2007 PD10
e2e_wait_exit
e2e_assert_exit 2
grep -q "contest PD10 is scored by the 2010 rules; it cannot change to --rules 2007 (nothing written)" "$E2E_STDERR" ||
  e2e_fail "no refusal on stderr: $(e2e_stderr)"
[ "$(e2e_fingerprint "$dir")" = "$before" ] || e2e_fail "the refused run wrote to the contest"
echo "rules_2010_test: ok"
