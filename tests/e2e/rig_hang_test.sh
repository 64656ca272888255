#!/usr/bin/env bash
# A radio that hangs: rigctld stopped by SIGSTOP keeps its connection open
# and never answers, so every hamlib call waits out its timeout. pdlog must
# show RIG? within about a second, and neither the quit (Alt-X Y) nor a
# hang-up (SIGHUP) may wait for the radio: the program ends at once and the
# contest's lock is free right after. Prints the times measured.
#
#   bash rig_hang_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"
e2e_start_rigctld

now_ms() { date +%s%3N; }
khz() { e2e_cells 4 50 11; }
_khz_is() { [ "$(khz)" = "$1" ]; }
lock_free() { flock -n "$dir/TEST.LCK" true; }

# To the logging screen with the radio answering.
start_logging() {
  kill -CONT "$E2E_RIG_PID"
  e2e_start "$dir" "$pdlog" --scp off --rig "2:127.0.0.1:$E2E_RIG_PORT" TEST
  e2e_pass_start_up
  e2e_poll 10 _khz_is " 145000 kHz" || e2e_fail "the header shows '$(khz)', not the radio's kHz"
}

# The radio hangs; RIG? follows. Prints the milliseconds it took.
hang_radio() {
  local t0
  kill -STOP "$E2E_RIG_PID"
  t0=$(now_ms)
  e2e_poll 10 _khz_is "       RIG?" || e2e_fail "no RIG? after the radio hung"
  echo $(($(now_ms) - t0))
}

# ENDED_MS: milliseconds from t0 until the program has ended; the lock is free then.
wait_end() {
  e2e_wait_exit 30
  ENDED_MS=$(($(now_ms) - $1))
  lock_free || e2e_fail "the contest stays locked after the end"
}

# Each end must come well inside hamlib's own wait (15-20 s on a hung radio).
bound_ms=3000

# ---- The quit ----
start_logging
rig_ms=$(hang_radio)
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
t0=$(now_ms)
e2e_keys y
wait_end "$t0"
quit_ms=$ENDED_MS
[ "$E2E_STATUS" = 0 ] || e2e_fail "the quit ended with status $E2E_STATUS"
((quit_ms < bound_ms)) || e2e_fail "the quit took $quit_ms ms with the radio hung"

# ---- A hang-up ----
start_logging
hang_radio >/dev/null
pid=$(e2e_program_pid) || e2e_fail "no pdlog to hang up"
t0=$(now_ms)
kill -HUP "$pid"
wait_end "$t0"
hup_ms=$ENDED_MS
[ "$E2E_STATUS" = 129 ] || e2e_fail "SIGHUP ended with status $E2E_STATUS, expected 129"
((hup_ms < bound_ms)) || e2e_fail "the hang-up took $hup_ms ms with the radio hung"

((rig_ms < bound_ms)) || e2e_fail "RIG? came $rig_ms ms after the radio hung"
echo "rig_hang_test: RIG? after $rig_ms ms; quit ended after $quit_ms ms, SIGHUP after $hup_ms ms; lock free: ok"
