#!/usr/bin/env bash
# A crash of pdlog itself (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL) gives
# the terminal back, as the shell had it, before the process dies by that
# same signal; the files stored before stay as they were. pdlog runs under a
# plain sh, which (unlike an interactive bash) puts back no terminal modes
# after a child killed by a signal.
#
#   bash crash_signal_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"
e2e_start_shell "$dir"
e2e_wait_for 'E2E$'
e2e_type "ulimit -c 0"
e2e_keys Enter

# The sanitizers' own handlers would report the signal and exit instead.
asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"
for sig in SEGV BUS ABRT FPE ILL; do
  rm -f "$E2E_TMP/died" "$E2E_TMP/stty.died"
  e2e_shell_run "sh -c 'ASAN_OPTIONS=$asan $(printf '%q' "$pdlog") TEST 2>$E2E_STDERR; echo \$? >$E2E_TMP/died; stty -g >$E2E_TMP/stty.died'"
  e2e_pass_start_up
  e2e_type "DL1ABC"
  e2e_keys Enter Enter Enter
  e2e_type "1"
  e2e_keys Enter
  e2e_wait_row 8 '^║ +2 '  # QSO 1 stored, the entry line on 2
  log=$(md5sum <"$dir/TEST.LOG")
  e2e_type "K1A"  # in the middle of the next QSO
  sleep 0.2
  pid=$(e2e_child_of "$(e2e_program_pid)") || e2e_fail "SIG$sig: no pdlog process"
  kill -s "$sig" "$pid"
  [ "$(e2e_shell_status)" = 0 ] || e2e_fail "SIG$sig: the sh around pdlog failed"
  status=$(tr -dc 0-9 <"$E2E_TMP/died")
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "SIG$sig: status $status, not death by the signal"
  cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.died" ||
    e2e_fail "SIG$sig: terminal modes not restored: $(cat "$E2E_TMP/stty.died")"
  e2e_expect_sane_terminal
  [ "$(md5sum <"$dir/TEST.LOG")" = "$log" ] || e2e_fail "SIG$sig: the .LOG changed"
  rm -f "$dir/TEST.LOG"
  echo "crash_signal_test: SIG$sig: status $status, terminal restored"
done
echo "crash_signal_test: ok"
