#!/usr/bin/env bash
# The band map in a real terminal, with a DX cluster node on a localhost port
# (tests/e2e/cluster_node.py: a login prompt, then what this script sends)
# and `rigctld -m 1` (hamlib's dummy radio) on another: spots on the map
# within a second, worked and needed stations in their colours, a hostile
# line that changes nothing but the spot area, a dropped connection that
# comes back, Escape giving the screen back, and the next-station key tuning
# the radio and filling CALL.
#
#   bash band_map_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

for tool in rigctld rigctl python3; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is needed (tools/install-deps.sh)"
done

E=$'\e'
dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"
printf 'CT1XYZ        PT\r\n' >"$dir/ZI_VUVU.DAT"   # the district of CT1XYZ is known

# ---- rigctld and the cluster node, started here and stopped by their pids ----
node_pid=""
stop_node() { [ -z "$node_pid" ] || { kill "$node_pid"; wait "$node_pid"; } 2>/dev/null; node_pid=""; }
trap 'stop_node; e2e_cleanup' EXIT
e2e_start_rigctld
port=$E2E_RIGCTLD_PORT
radio() { e2e_radio "$@"; }

fifo="$E2E_TMP/node.fifo"
nodelog="$E2E_TMP/node.log"
mkfifo "$fifo"
: >"$nodelog"
python3 "$src/tests/e2e/cluster_node.py" "$E2E_TMP/node.port" "$fifo" "$nodelog" &
node_pid=$!
_node_up() { [ -s "$E2E_TMP/node.port" ]; }
e2e_poll 5 _node_up || e2e_fail "the cluster node did not start"
node_port=$(cat "$E2E_TMP/node.port")
node() { printf '%s\n' "$*" >"$fifo"; }
_logins() { [ "$(grep -c '^login F1XYZ$' "$nodelog")" -ge "$1" ]; }

# ---- Reading the screen ----
_radio_on() { [ "$(radio f)" = "$1" ]; }
# The screen without the clock, or without the map's rows 6-18 too.
screen_but_clock() { e2e_screen_escaped | sed '1s/TIME.*$//'; }
screen_but_map() { screen_but_clock | sed '6,18d'; }
row_of() { e2e_screen | grep -n -- "$1" | head -n 1 | cut -d: -f1; }
# The escaped form of the map row holding a call.
map_row_escaped() { e2e_row_escaped "$(row_of "$1")"; }
_on_map() { e2e_screen | sed -n '7,16p' | grep -qF -- "$1"; }
appears_within_a_second() {
  e2e_poll 1 _on_map "$1" || e2e_fail "$1 was not on the map within a second"
}

# ---- Start-up: the radio, the node's login ----
e2e_open_contest "$dir" "$pdlog" --scp off --rig "2:127.0.0.1:$port" --cluster "127.0.0.1:$node_port" TEST
e2e_poll 5 _logins 1 || e2e_fail "pdlog did not log in at the node's prompt: $(cat "$nodelog")"
radio F 14000000
e2e_wait_cells 4 50 "14000.0 kHz"

# DL1ABC worked on 20 m; CT7AAA from Lisbon makes CT and LX count on 20 m.
for qso in "DL1ABC 1" "CT7AAA LX"; do
  set -- $qso
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_type "$2"
  e2e_keys Enter
done
e2e_wait_row 8 '^║ +2 +[0-9]{4} +CT7AAA +20 '
e2e_wait_cells 9 15 "              "
before_map=$(screen_but_clock)

# ---- The map, and spots on it within a second ----
e2e_keys M-v
e2e_wait_for "BAND MAP 20"
e2e_wait_for "F1XYZ de TEST-NODE >"   # the node's last line after the login
node "line DX de EA4ZK:     14025.0  DL1ABC       cq test                        1234Z"
appears_within_a_second DL1ABC
node "line DX de EA4ZK:     14030.0  CT1XYZ       cq PT                          1235Z"
appears_within_a_second CT1XYZ
node "line DX de W3LPL:     14035.0  CT2AAA       cq                             1236Z"
appears_within_a_second CT2AAA
node "line DX de W3LPL:     14500.0  K1OUT        outside the band               1236Z"
node "line DX de W3LPL:      5357.0  K2OUT        60 m is no contest band        1236Z"
node "line To ALL de G3XYZ: contest this weekend"
e2e_wait_for "To ALL de G3XYZ: contest this weekend" 2
e2e_assert_not_contains "K1OUT"
e2e_assert_not_contains "K2OUT"
# By frequency; nearest to the radio (14000.0) chosen: the first.
e2e_assert_row 7 '^║ 14025\.0  DL1ABC +0.  EA4ZK +cq test'
e2e_assert_row 8 '^║ 14030\.0  CT1XYZ +0.  EA4ZK +cq PT'
e2e_assert_row 9 '^║ 14035\.0  CT2AAA '
# Worked: dark grey (on the chosen row's cyan); the needed district yellow;
# plain white (a colour the cell before has is not sent again).
map_row_escaped DL1ABC | grep -qE "${E}\[90m(${E}\[46m)? +14025" ||
  e2e_fail "DL1ABC is not shown as worked: $(map_row_escaped DL1ABC | cat -v)"
map_row_escaped CT1XYZ | grep -qE "${E}\[93m(${E}\[44m)? +14030" ||
  e2e_fail "CT1XYZ is not shown as a needed district: $(map_row_escaped CT1XYZ | cat -v)"
map_row_escaped CT2AAA | grep -qE "${E}\[97m(${E}\[44m)? +14035" ||
  e2e_fail "CT2AAA is not shown plain: $(map_row_escaped CT2AAA | cat -v)"

# ---- A hostile stream changes nothing but the spot area ----
outside=$(screen_but_map)
title=$(_e2e_tmux display -p -t "$E2E_TARGET" '#{pane_title}')
node 'line \x1b[2J\x1b[H\x1b]0;pwned\x07\x1b]52;c;cHduZWQ=\x07To ALL de X1X: \xff\xfe\xc3 \x1b[5mblink\x1b[0m \x07\x08\x0e'
node "fill 10240"
node "line DX de X1X: 14001.0 K1EVIL   ends the 10 kB line"
node 'line DX de EA4ZK:     14040.0  K9ZZZ        after the junk \x1b[31mred  1240Z'
appears_within_a_second K9ZZZ
e2e_wait_for "To ALL de X1X: ??? blink ???" 2
e2e_assert_not_contains "K1EVIL"
[ "$(screen_but_map)" = "$outside" ] ||
  e2e_fail "the hostile lines changed the screen outside the map: $(diff <(echo "$outside") <(screen_but_map) | cat -v)"
[ "$(_e2e_tmux display -p -t "$E2E_TARGET" '#{pane_title}')" = "$title" ] ||
  e2e_fail "the hostile lines set the terminal's title"
e2e_assert_row 10 '^║ 14040\.0  K9ZZZ +0.  EA4ZK +after the junk red ║'

# ---- A dropped connection comes back by itself ----
node "drop"
e2e_poll 5 _logins 2 || e2e_fail "pdlog did not come back after the drop: $(cat "$nodelog")"
node "line DX de EA4ZK:     14045.0  W1NEW        after the drop                 1241Z"
appears_within_a_second W1NEW

# ---- Escape: the screen as it was ----
e2e_keys Escape
e2e_wait_gone "BAND MAP 20"
[ "$(screen_but_clock)" = "$before_map" ] ||
  e2e_fail "the screen after Escape is not the one before the map: $(diff <(echo "$before_map") <(screen_but_clock) | cat -v)"

# ---- Next station up the band: the radio tuned, the call in CALL, dupe-checked ----
e2e_keys C-Up
e2e_poll 5 _radio_on 14025000 || e2e_fail "the radio is on '$(radio f)', not 14025000"
e2e_wait_cells 9 15 "DL1ABC █████"   # dupe-checked: the dupe mark
e2e_wait_cells 4 50 "14025.0 kHz"
e2e_wait_row 22 '^ 20 +1 +[0-9.]+ [0-9]{4} DL1ABC'  # ... and the earlier QSO listed
e2e_keys C-Up
e2e_poll 5 _radio_on 14030000 || e2e_fail "the radio is on '$(radio f)', not 14030000"
e2e_wait_cells 9 15 "CT1XYZ        "
e2e_keys M-l                      # back down the band
e2e_poll 5 _radio_on 14025000 || e2e_fail "the radio is on '$(radio f)', not 14025000"
e2e_wait_cells 9 15 "DL1ABC █████"
# Two keys faster than the radio moves: two stations on.
e2e_keys C-Up C-Up
e2e_poll 5 _radio_on 14035000 || e2e_fail "the radio is on '$(radio f)', not 14035000"
e2e_wait_cells 9 15 "CT2AAA        "
e2e_keys M-l M-l
e2e_poll 5 _radio_on 14025000 || e2e_fail "the radio is on '$(radio f)', not 14025000"
e2e_wait_cells 9 15 "DL1ABC █████"
# The call taken is accepted as a typed one: a dupe, 0 points.
e2e_keys Enter
e2e_wait_cells 9 45 "0"

e2e_keys Escape M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0 20
[ -f "$dir/TEST.AST" ] || e2e_fail "the contest does not know that spots were shown"
echo "band_map_test: ok"
