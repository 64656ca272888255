#!/usr/bin/env bash
# The radio in a contest of the 2010 rules, through rigctld (hamlib's dummy
# radio on a free localhost port): the mode of new QSOs follows `rigctl M`
# (on the entry line, in the header, with the mode's reports), the words CW
# and SSB set it; a finished QSO keeps the radio's kHz; a QSO finished with
# the radio outside the contest bands is shown a warning first and stored
# with the band's edge; a station worked on SSB is no dupe on CW.
#
#   bash rig_modes_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")
for tool in rigctld rigctl; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is needed (Debian libhamlib-utils, tools/install-deps.sh)"
done

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'DL1XYZ\r\nDL\r\nHANS\r\nBERLIN\r\n\r\n0\r\n' >"$dir/PD10.PAR"
printf '2010\r\n' >"$dir/PD10.RUL"

e2e_start_rigctld
radio() { e2e_radio "$@"; }

# The mode column of a log row, and the header's mode.
mode_on() { e2e_cells "$1" 58 3; }
_mode_is() { [ "$(mode_on "$1")" = "$2" ] && [ "$(e2e_cells 2 57 3)" = "$2" ]; }
expect_mode() { e2e_poll 5 _mode_is "$1" "$2" || e2e_fail "row $1 mode '$(mode_on "$1")', header '$(e2e_cells 2 57 3)', expected '$2'"; }
# The kHz stored with QSO n (bytes 66-69 of its 80-byte record, little-endian).
stored_khz() { od -An -tu4 -j $((($1 - 1) * 80 + 65)) -N4 "$dir/PD10.LOG" | tr -d ' '; }
records() { echo $(($(stat -c %s "$dir/PD10.LOG" 2>/dev/null || echo 0) / 80)); }
_records_are() { [ "$(records)" = "$1" ]; }
# The radio's kHz in the header, as the program last read it.
_khz_is() { [ "$(e2e_cells 4 50 11)" = "$1" ]; }
expect_khz() { e2e_poll 5 _khz_is "$1" || e2e_fail "the header shows '$(e2e_cells 4 50 11)', expected '$1'"; }
qso() {
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_type "$2"
  e2e_keys Enter
}

radio F 14250000
radio M USB 2400
e2e_open_contest "$dir" "$pdlog" --scp off --rig "2:127.0.0.1:$E2E_RIG_PORT" PD10
expect_mode 7 "SSB"
expect_khz "14250.0 kHz"

# ---- SSB, the radio's kHz ----
qso CT1ABC LX
e2e_poll 5 _records_are 1 || e2e_fail "QSO 1 not stored"
[ "$(stored_khz 1)" = 14250 ] || e2e_fail "QSO 1 stored with $(stored_khz 1) kHz, not the radio's 14250"

# ---- rigctl M CW 500: the new line goes CW, 599 ----
radio M CW 500
radio F 14025000
expect_mode 8 "CW "
expect_khz "14025.0 kHz"
e2e_wait_row 8 '^║ +2 +20 599 599'
# The same station on CW: no dupe (the station database fills its LX in);
# the dupe window lists the SSB QSO, in its mode.
e2e_type CT1ABC
e2e_keys Enter
e2e_wait_row 22 '^ 20 .*SSB CT1ABC'
e2e_keys Enter Enter Enter
e2e_wait_row 8 '^║ +2 [0-9]{4} CT1ABC +20 599 599 LX +10 +CW'
e2e_poll 5 _records_are 2 || e2e_fail "QSO 2 not stored"
[ "$(stored_khz 2)" = 14025 ] || e2e_fail "QSO 2 stored with $(stored_khz 2) kHz"

# ---- SSB typed in CALL: the mode of new QSOs is SSB until the radio changes ----
e2e_type SSB
e2e_keys Enter
expect_mode 9 "SSB"
e2e_wait_row 9 '^║ +3 +20 59  59'

# ---- 30 m with the line on 20 m: a warning before the QSO is stored ----
radio F 10120000
expect_khz "10120.0 kHz"
qso DL2ABC 5
e2e_wait_for "RIG 10120 KHZ, NOT 20 M: ENTER=LOG"
sleep 0.3
[ "$(records)" = 2 ] || e2e_fail "the QSO was stored before the warning was answered"
e2e_keys Enter
e2e_poll 5 _records_are 3 || e2e_fail "QSO 3 not stored after Enter"
[ "$(stored_khz 3)" = 14000 ] || e2e_fail "QSO 3 stored with $(stored_khz 3) kHz, not the band's edge"

e2e_type QUIT
e2e_keys Enter
e2e_type Y
e2e_wait_exit
e2e_assert_exit 0
echo "rig_modes_test: 3 QSOs, kHz 14250 14025 14000 as stored; ok"
