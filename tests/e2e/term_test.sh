#!/usr/bin/env bash
# pdlog under the TERM values an operator may have: from an interactive shell
# in tmux, each either runs (the logging screen readable, then the quit) or
# ends at once with one line on stderr naming the TERM and a non-zero status,
# the contest's files untouched. Either way the terminal is as the shell had
# it afterwards. Prints the table.
#
#   bash term_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"
: >"$dir/TEST.LOG"
e2e_start_shell "$dir"
e2e_wait_for 'E2E$'

# The contest's own files; the lock file holds the last run's pid.
files() { e2e_fingerprint "$dir" | grep -v ' ./TEST.LCK$'; }
_started_or_ended() { e2e_screen_has "...any key..." || _e2e_shell_ended; }

table=""
for term in xterm xterm-256color screen screen-256color tmux-256color linux vt100 vt220 ansi \
  dumb no-such-terminal UNSET; do
  err="$E2E_TMP/stderr.$term"
  if [ "$term" = UNSET ]; then
    env_part="env -u TERM" shown="(unset)"
  else
    env_part="env TERM=$term" shown=$term
  fi
  if [ "$term" = UNSET ] || [ "$term" = dumb ] || ! _e2e_has_terminfo "$term"; then
    expected=ends
  else
    expected=runs
  fi
  before=$(files)
  e2e_shell_run "$env_part $(printf '%q' "$pdlog") TEST 2>$(printf '%q' "$err")"
  e2e_poll 10 _started_or_ended || e2e_fail "TERM=$shown: neither started nor ended"
  if e2e_screen_has "...any key..."; then
    outcome=runs
    [ "$expected" = runs ] || e2e_fail "TERM=$shown runs, expected it to end"
    e2e_pass_start_up
    e2e_wait_for "PORTUGAL DAY DX CONTEST (WW USERS) ver 1.2ß"
    e2e_assert_contains "F I L E   :   TEST"
    e2e_assert_contains "C A L L   :   F1XYZ"
    e2e_assert_contains "NR══UTC════CALL════════BAN═RS══RR═NRR══P═DXCC═══DISTR"
    e2e_assert_contains " TIME -"
    e2e_type QUIT
    e2e_keys Enter
    e2e_wait_for "Are you sure ?"
    e2e_keys y
    status=$(e2e_shell_status 20)
    [ "$status" = 0 ] || e2e_fail "TERM=$shown: the quit ended with $status"
    [ ! -s "$err" ] || e2e_fail "TERM=$shown: stderr holds '$(cat "$err")'"
    note="logging screen readable, quit with 0"
  else
    outcome=ends
    [ "$expected" = ends ] || e2e_fail "TERM=$shown ends, expected it to run: $(cat "$err")"
    status=$(e2e_shell_status)
    [ "$status" != 0 ] || e2e_fail "TERM=$shown ended with status 0"
    [ "$(wc -l <"$err")" = 1 ] || e2e_fail "TERM=$shown: stderr is not one line: $(cat "$err")"
    grep -qF "TERM=$shown" "$err" || e2e_fail "TERM=$shown: the message does not name it: $(cat "$err")"
    [ "$(files)" = "$before" ] || e2e_fail "TERM=$shown: the contest's files changed"
    note="status $status: $(cat "$err")"
  fi
  e2e_expect_sane_terminal
  table+=$(printf '  %-18s %-5s %s' "$shown" "$outcome" "$note")$'\n'
done
echo "term_test: TERM, outcome (the terminal sane after each):"
printf '%s' "$table"
echo "term_test: ok"
