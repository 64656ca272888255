#!/usr/bin/env bash
# Two copies on one contest, as when an operator reconnects and starts pdlog
# again while the first still runs in a detached tmux: the second refuses at
# once (status 75, one line naming the contest and the first copy's process)
# and writes nothing; the first's files stay byte for byte; and when the
# first then ends by a hang-up it saves only its own QSOs.
#
#   bash two_copies_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"

# The first copy logs one QSO.
e2e_open_contest "$dir" "$pdlog" TEST
e2e_type DL1ABC
e2e_keys Enter Enter Enter
e2e_type 1
e2e_keys Enter
e2e_wait_row 8 '^║ +2 '
first=$(e2e_program_pid) || e2e_fail "no first copy"
first_screen="$E2E_TMP/first.screen"
first_stderr=$E2E_STDERR
files=$(e2e_fingerprint "$dir")

# The second copy, in a terminal of its own (a second tmux server: tmux 3.3a
# falls over making a second window with a manual window size).
second() { env -u TMUX tmux -S "$E2E_TMP/second.sock" -f "$E2E_TMP/tmux.conf" "$@"; }
second -u new-session -d -s two -x 80 -y 25 -c "$dir" \
  "env TERM=$(e2e_pick_term) $(printf '%q' "$pdlog") TEST 2>$(printf '%q' "$E2E_TMP/second.err"); echo \$? >$(printf '%q' "$E2E_TMP/second.status")"
_second_ended() { [ -s "$E2E_TMP/second.status" ]; }
e2e_poll 10 _second_ended || e2e_fail "the second copy did not end at once"
second kill-server
status=$(tr -dc 0-9 <"$E2E_TMP/second.status")
[ "$status" = 75 ] || e2e_fail "the second copy ended with $status, expected 75"
expected="pdlog: contest TEST is open in another pdlog (process $first); end that one first"
[ "$(cat "$E2E_TMP/second.err")" = "$expected" ] ||
  e2e_fail "the second copy said '$(cat "$E2E_TMP/second.err")'"
[ "$(e2e_fingerprint "$dir")" = "$files" ] || e2e_fail "the second copy changed a file"
kill -0 "$first" 2>/dev/null || e2e_fail "the first copy is gone"

# The first copy goes on, then its terminal goes away.
e2e_type K1ABC
e2e_keys Enter Enter Enter
e2e_type 2
e2e_keys Enter
e2e_wait_row 9 '^║ +3 '
e2e_screen >"$first_screen"
_e2e_stop_server
! kill -0 "$first" 2>/dev/null || e2e_fail "the first copy outlived the hang-up"
grep -qx "pdlog: ended by signal 1, contest files saved" "$first_stderr" ||
  e2e_fail "the first copy's hang-up said '$(cat "$first_stderr")'"
[ "$(stat -c %s "$dir/TEST.LOG")" = 122 ] || e2e_fail "TEST.LOG is $(stat -c %s "$dir/TEST.LOG") bytes, not the first copy's two QSOs"
grep -q "DL1ABC" "$dir/TEST.LOG" && grep -q "K1ABC" "$dir/TEST.LOG" || e2e_fail "the first copy's QSOs are not in TEST.LOG"
echo "two_copies_test: ok"
