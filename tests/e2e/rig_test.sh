#!/usr/bin/env bash
# The radio through rigctld in a real terminal: this script starts
# `rigctld -m 1` (hamlib's dummy radio) on a free localhost port, runs pdlog
# with --rig 2:127.0.0.1:PORT inside tmux, turns the radio with rigctl and
# reads the screen: the kHz in the header, the band of the new-QSO line and
# the statistics highlight following, a logged QSO under edit left alone, a
# typed 14250 reaching the radio, and "RIG?" once rigctld is gone, with
# typing going on.
#
#   bash rig_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

E=$'\e'
dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"

# ---- rigctld, started here and stopped by its pid ----
e2e_start_rigctld
port=$E2E_RIG_PORT
radio() { e2e_radio "$@"; }

# ---- Reading the screen ----
khz() { e2e_cells 4 50 11; }
_khz_is() { [ "$(khz)" = "$1" ]; }
expect_khz() { e2e_poll 5 _khz_is "$1" || e2e_fail "the header shows '$(khz)', expected '$1'"; }
# The BAND column of screen row r.
band_on() { e2e_cells "$1" 30 3; }
_band_is() { [ "$(band_on "$1")" = "$2" ]; }
expect_band() { e2e_poll 5 _band_is "$1" "$2" || e2e_fail "row $1 band '$(band_on "$1")', expected '$2'"; }
highlighted() { e2e_row_escaped "$1" | grep -qE "${E}\[43m(80|40|20|15|10) "; }
expect_highlight() { e2e_poll 5 highlighted "$1" || e2e_fail "statistics row $1 is not highlighted"; }
_radio_on() { [ "$(radio f)" = "$1" ]; }

# ---- Start-up ----
e2e_open_contest "$dir" "$pdlog" --scp off --rig "2:127.0.0.1:$port" TEST
expect_khz " 145000 kHz"          # the dummy starts on 2 m: no contest band
expect_band 7 "20 "
e2e_wait_row_escaped 4 "${E}\[97m${E}\[41m[^${E}]* 145000 kHz"  # white on the header's red

# ---- The radio to 40 m: the new line and the statistics follow ----
radio F 7050000
expect_khz " 7050.0 kHz"
expect_band 7 "40 "
expect_highlight 9

# ---- A QSO on 40 m, then the radio moves while it is edited ----
e2e_type "DL1ABC"
e2e_keys Enter Enter Enter
e2e_type "1"
e2e_keys Enter
e2e_wait_row 7 '^║ +1 +[0-9]{4} +DL1ABC +40 +59 +59 +001'
e2e_keys Up
radio F 21200000
expect_khz "21200.0 kHz"
sleep 0.5                          # a few polls and ticks on the logged line
expect_band 7 "40 "
e2e_keys Down                      # the new line takes the radio's band
expect_band 8 "15 "
expect_highlight 11

# ---- A typed 14250 tunes the radio and is not logged ----
e2e_type "14250"
e2e_keys Enter
e2e_poll 5 _radio_on 14250000 || e2e_fail "the radio is on '$(radio f)', not 14250000"
expect_khz "14250.0 kHz"
expect_band 8 "20 "
e2e_assert_cells 8 15 "              "

# ---- rigctld gone: RIG?, and typing goes on ----
e2e_stop_rigctld
expect_khz "       RIG?"
e2e_wait_row_escaped 4 "${E}\[93m *RIG\?"  # yellow
e2e_type "G4XYZ"
e2e_wait_cells 8 15 "G4XYZ"
e2e_keys Enter Enter Enter
e2e_type "2"
e2e_keys Enter
e2e_wait_row 8 '^║ +2 +[0-9]{4} +G4XYZ +20 +59 +59 +002'

e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0 20
echo "rig_test: ok"
