#!/usr/bin/env bash
# Writes that fail in a real terminal: a file-size limit (ulimit -f), a full
# disk (a small tmpfs, where this test may mount one), and the test-only
# fault switch at every write, fsync and rename of a short contest. Logging,
# quitting and archiving each end with the run-time error report (the
# archive with its message, the run going on), the terminal as the shell had
# it, no part of a record and no temporary file left.
#
#   bash file_limits_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
e2e_start_shell "$dir"
e2e_wait_for 'E2E$'

par() { printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n%s\r\n' "$1"; }
# A .LOG of n QSOs (61-byte records: NR, date, time, band, call, reports, serial, 3 points).
log_of() {
  local k
  for ((k = 1; k <= $1; ++k)); do
    printf '\x04%4d\x06140626\x041100\x0320 ' "$k"
    printf '\x06DL%03dA' "$k"; printf '\0%.0s' {1..8}
    printf '\x0259\0\x0259\0\x03001\0'; printf '\0%.0s' {1..11}; printf '\x03'
  done
}
fresh() {
  find "$dir" -mindepth 1 -maxdepth 1 ! -name 'stty.*' ! -name fill -exec rm -rf {} +
  mkdir -p "$dir/ARCH"
  printf '%s\r\n' "## limit test" "3 DL     DL," "6 CT     CT," "3 K      K," >"$dir/PFXWRLD.DAT"
  par 0 >"$dir/TEST.PAR"
  log_of "$1" >"$dir/TEST.LOG"
  [ "$(stat -c %s "$dir/TEST.LOG")" = $(($1 * 61)) ] || e2e_fail "log_of made a bad .LOG"
}
no_temporaries() {
  if (cd "$dir" && ls -a . ARCH | grep -q '\.tmp'); then e2e_fail "$1: a temporary is left: $(ls -a "$dir" "$dir/ARCH")"; fi
}
# run_pdlog <prefix> <label>: pdlog from the shell with the prefix (a ulimit
# or the fault switch), through the start-up to the logging screen.
run_pdlog() {
  e2e_shell_run "($1 exec $(printf '%q' "$pdlog") --archive ARCH TEST 2>$(printf '%q' "$E2E_STDERR"))"
  e2e_pass_start_up
}
qso() {
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_type "$2"
  e2e_keys Enter
}
quit() {
  e2e_type QUIT
  e2e_keys Enter
  e2e_wait_for "Are you sure ?"
  e2e_keys y
}
# expect_report <label> <status> <line>: the end with that report, terminal sane.
expect_report() {
  local status
  status=$(e2e_shell_status 20)
  [ "$status" = "$2" ] || e2e_fail "$1: status $status, expected $2 ($(e2e_stderr))"
  [ "$(e2e_stderr)" = "$3" ] || e2e_fail "$1: stderr '$(e2e_stderr)', expected '$3'"
  e2e_expect_sane_terminal
  no_temporaries "$1"
  echo "file_limits_test: $1: $3"
}
archive_fails() {
  e2e_keys C-j
  e2e_wait_for "ARCHIVE WRITE FAILED"
}

# ---- A file-size limit of 1024 bytes (ulimit -f 1) ----
# Logging: 16 records fit, and 48 bytes of the 17th, which must not stay.
fresh 16
run_pdlog "ulimit -f 1;" limit
qso K1ABC 17
expect_report "limit, logging" 101 "pdlog: runtime error 101 at write: TEST.LOG: File too large"
[ "$(stat -c %s "$dir/TEST.LOG")" = 976 ] || e2e_fail "limit, logging: TEST.LOG is $(stat -c %s "$dir/TEST.LOG") bytes"
cmp -s "$dir/TEST.LOG" <(log_of 16) || e2e_fail "limit, logging: TEST.LOG changed"
# Archiving and quitting a log larger than the limit.
fresh 20
run_pdlog "ulimit -f 1;" limit
archive_fails
quit
expect_report "limit, archive then quit" 101 "pdlog: runtime error 101 at write: TEST.LOG: File too large"
cmp -s "$dir/TEST.LOG" <(log_of 20) || e2e_fail "limit, quit: TEST.LOG changed"
[ "$(wc -l <"$dir/TEST.PAR")" = 6 ] || e2e_fail "limit, quit: the .PAR written before is not whole"
(cd "$dir" && ls -A ARCH | grep -q .) && e2e_fail "limit, archive: something was left in ARCH"

# ---- A full disk: a tmpfs of 64 kB, where one can be mounted here ----
mounted=0
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$dir" 2>/dev/null; then
  mounted=1
  trap '_e2e_stop_server; umount -l "$dir" 2>/dev/null; e2e_cleanup' EXIT
  e2e_type "cd $(printf '%q' "$dir")"  # onto the tmpfs
  e2e_keys Enter
fi
if [ "$mounted" = 1 ]; then
  # 67 records end 9 bytes short of a page: the next record needs a new one.
  fresh 67
  dd if=/dev/zero of="$dir/fill" bs=4096 2>/dev/null
  run_pdlog "" full
  qso K1ABC 68
  expect_report "full disk, logging" 101 "pdlog: runtime error 101 at write: TEST.LOG: No space left on device"
  cmp -s "$dir/TEST.LOG" <(log_of 67) || e2e_fail "full disk, logging: TEST.LOG is $(stat -c %s "$dir/TEST.LOG") bytes, not the 67 records"
  run_pdlog "" full
  archive_fails
  quit
  expect_report "full disk, archive then quit" 101 "pdlog: runtime error 101 at write: TEST.PAR: No space left on device"
  cmp -s "$dir/TEST.LOG" <(log_of 67) || e2e_fail "full disk, quit: TEST.LOG changed"
  cmp -s "$dir/TEST.PAR" <(par 0) || e2e_fail "full disk, quit: TEST.PAR changed"
  # The minute .PAR save on the full disk: the message, logging goes on, and
  # the save is tried again once there is room. 30 ticks short of a minute of
  # operating time; one record leaves room on the .LOG's page for more.
  fresh 1
  par $((1092 - 30)) >"$dir/TEST.PAR"
  dd if=/dev/zero of="$dir/fill" bs=4096 2>/dev/null
  run_pdlog "" full
  e2e_wait_for "TEST.PAR NOT SAVED: NO SPACE LEFT ON DEVICE" 10
  qso K1ABC 2
  e2e_wait_row 9 '^║ +3 '
  [ "$(stat -c %s "$dir/TEST.LOG")" = 122 ] || e2e_fail "full disk, minute save: the QSO was not stored"
  cmp -s "$dir/TEST.PAR" <(par $((1092 - 30))) || e2e_fail "full disk, minute save: TEST.PAR changed"
  rm -f "$dir/fill"
  _par_saved() { [ "$(sed -n 6p "$dir/TEST.PAR" | tr -d '\r')" -ge 1092 ]; }
  e2e_poll 20 _par_saved || e2e_fail "full disk, minute save: not tried again once there was room"
  quit
  [ "$(e2e_shell_status 20)" = 0 ] || e2e_fail "full disk, minute save: the quit failed: $(e2e_stderr)"
  e2e_expect_sane_terminal
  no_temporaries "full disk, minute save"
  echo "file_limits_test: full disk, minute save: TEST.PAR NOT SAVED: NO SPACE LEFT ON DEVICE; a QSO stored; saved again once there was room"
  rm -f "$dir/fill"
  e2e_type "cd /"
  e2e_keys Enter
  sleep 0.2
  umount "$dir" || e2e_fail "the tmpfs could not be unmounted"
  trap e2e_cleanup EXIT
  e2e_type "cd $(printf '%q' "$dir")"
  e2e_keys Enter
else
  echo "file_limits_test: SKIPPED the full disk (no tmpfs can be mounted here); the limit alone is tried"
fi

# ---- The fault switch at every write, fsync and rename of a short contest ----
# Each step waits until pdlog has done it or has ended, and none is sent
# once it has ended: no key may reach the shell.
alive() { ! _e2e_shell_ended; }
done_or_ended() {
  local tries=200
  while ((tries-- > 0)); do
    "$@" && return 0
    alive || return 0
    sleep 0.05
  done
  e2e_fail "pdlog neither did the step nor ended"
}
_quitting() { e2e_screen_has "Are you sure ?"; }
_archived() { e2e_screen_has "SAVED TO DRIVE A:" || e2e_screen_has "ARCHIVE WRITE FAILED"; }
contest() {
  qso DL1ABC 1
  done_or_ended _e2e_row_matches 8 '^║ +2 '
  alive || return 0
  qso CT1ABC LX
  done_or_ended _e2e_row_matches 9 '^║ +3 '
  alive || return 0
  # QSO 2 corrected: another country, so the multiplier moves.
  e2e_keys Up
  e2e_keys BSpace BSpace BSpace BSpace BSpace BSpace
  e2e_type K1XYZ
  e2e_keys Enter Enter Enter Enter
  done_or_ended _e2e_row_matches 8 '^║ +2 [0-9]{4} K1XYZ '
  sleep 0.1
  alive || return 0
  e2e_keys C-j
  done_or_ended _archived
  alive || return 0
  e2e_type QUIT
  e2e_keys Enter
  done_or_ended _quitting
  alive || return 0
  e2e_keys y
}
fresh 0
run_pdlog "PDLOG_TEST_FAULT_TRACE=$E2E_TMP/trace" trace
contest
[ "$(e2e_shell_status 20)" = 0 ] || e2e_fail "the contest without a fault failed: $(e2e_stderr)"
total=$(wc -l <"$E2E_TMP/trace")
((total > 20)) || e2e_fail "only $total file operations counted"
reports=0 messages=0 side=0
for ((n = 1; n <= total; ++n)); do
  op=$(sed -n "${n}p" "$E2E_TMP/trace")
  fresh 0
  run_pdlog "PDLOG_TEST_FAULT_AT=$n" "fault $n"
  contest
  status=$(e2e_shell_status 20)
  if [ "$status" = 0 ]; then
    # Only the archive copy and a side file written while logging (here the
    # station learnt, appended to ZI_VUVU.DAT, which the quit writes again)
    # may fail and leave the run going.
    prev=$(sed -n "$((n - 1))p" "$E2E_TMP/trace")
    if [[ $op == *ARCH* ]]; then
      messages=$((messages + 1))
    elif [[ $op == *ZI_VUVU.DAT || ($op == *" fsync ." && $prev == *ZI_VUVU.DAT) ]]; then
      grep -q "CT1ABC        LX" "$dir/ZI_VUVU.DAT" || e2e_fail "fault at $op: the station was lost"
      side=$((side + 1))
    else
      e2e_fail "fault at $op: the run ended with 0"
    fi
  else
    [ "$status" = 101 ] || e2e_fail "fault at $op: status $status"
    [[ $(e2e_stderr) == "pdlog: runtime error 101 at "* ]] || e2e_fail "fault at $op: '$(e2e_stderr)'"
    [ "$(wc -l <"$E2E_STDERR")" = 1 ] || e2e_fail "fault at $op: more than one line on stderr"
    reports=$((reports + 1))
  fi
  e2e_expect_sane_terminal
  no_temporaries "fault at $op"
  size=$(stat -c %s "$dir/TEST.LOG")
  ((size % 61 == 0)) || e2e_fail "fault at $op: TEST.LOG is $size bytes"
done
echo "file_limits_test: the fault switch at each of $total operations: $reports reports, $messages archive messages, $side side-file messages"
echo "file_limits_test: ok"
