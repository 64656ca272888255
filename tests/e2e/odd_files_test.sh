#!/usr/bin/env bash
# Files that are no files, and end signals during the start-up, in a real
# terminal. --scp given a FIFO or /dev/zero: the load screen names it as not
# read, at once, and pdlog goes on without it. A FIFO planted as TEST.JNL:
# the start ends with the run-time error naming it (the .LOG untouched); one
# planted during the run does not block the next correction. SIGTERM, SIGHUP
# and SIGINT at several moments of the start-up (a FIFO as MASTER.SCP, a
# large MASTER.SCP being read): pdlog ends by the signal, the terminal as the
# shell had it, the contest's files untouched.
#
#   bash odd_files_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"
mkfifo "$dir/x.scp"
# About 12 MB of calls: long enough a read for a signal to land in it.
awk 'BEGIN { for (i = 0; i < 1500000; ++i) printf "K%dAB\n", i }' >"$dir/big.scp"
e2e_start_shell "$dir"
e2e_wait_for 'E2E$'

contest_files() { (cd "$dir" && md5sum TEST.PAR TEST.LOG 2>/dev/null; ls | grep -v '^stty\.' | sort); }
run() { e2e_shell_run "(exec $(printf '%q ' "$pdlog" "$@") 2>$(printf '%q' "$E2E_STDERR"))"; }
quit() {
  e2e_keys M-x
  e2e_wait_for "Are you sure ?"
  e2e_keys y
  status=$(e2e_shell_status 20)
  [ "$status" = 0 ] || e2e_fail "$1: the quit ended with $status ($(e2e_stderr))"
  e2e_expect_sane_terminal
}
qso() {
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_type "$2"
  e2e_keys Enter
}

# ---- --scp names a FIFO or a device: named on the load screen, not read ----
for scp in x.scp /dev/zero; do
  run --scp "$scp" TEST
  e2e_wait_for "MASTER.SCP -> $scp not read: is not a regular file." 5
  e2e_pass_start_up
  quit "--scp $scp"
  echo "odd_files_test: --scp $scp: named as not read, pdlog went on"
done

# ---- One QSO, for the corrections below ----
run --scp off TEST
e2e_pass_start_up
qso DL1ABC 5
e2e_wait_row 8 '^║ +2 '
quit "first QSO"

# ---- A FIFO as TEST.JNL before the start: the start ends naming it ----
mkfifo "$dir/TEST.JNL"
before=$(md5sum <"$dir/TEST.LOG")
run --scp off TEST
e2e_wait_for "...any key..." 20
e2e_keys Space
status=$(e2e_shell_status 10)
expected="pdlog: runtime error 2 at open: TEST.JNL: is not a regular file"
[ "$status" = 2 ] && [ "$(e2e_stderr)" = "$expected" ] ||
  e2e_fail "a FIFO as TEST.JNL: status $status, '$(e2e_stderr)'"
e2e_expect_sane_terminal
[ "$(md5sum <"$dir/TEST.LOG")" = "$before" ] || e2e_fail "TEST.LOG changed"
rm "$dir/TEST.JNL"
echo "odd_files_test: a FIFO as TEST.JNL at the start: $expected"

# ---- A FIFO planted as TEST.JNL during the run: the correction does not block ----
run --scp off TEST
e2e_pass_start_up
mkfifo "$dir/TEST.JNL"
e2e_keys Up
e2e_type "DL1ABD"
e2e_keys Enter Enter Enter Enter
status=$(e2e_shell_status 10)
expected="pdlog: runtime error 5 at rewrite: TEST.JNL: is not a regular file"
[ "$status" = 5 ] && [ "$(e2e_stderr)" = "$expected" ] ||
  e2e_fail "a FIFO planted as TEST.JNL: status $status, '$(e2e_stderr)'"
e2e_expect_sane_terminal
grep -q DL1ABC "$dir/TEST.LOG" || e2e_fail "the stored QSO changed"
rm -f "$dir/TEST.JNL"
echo "odd_files_test: a FIFO planted as TEST.JNL: $expected"

# ---- End signals during the start-up: the terminal back, the files untouched ----
files=$(contest_files)
for scp in x.scp big.scp; do
  for sig in TERM HUP INT; do
    for delay in 0.05 0.2 0.5; do
      run --scp "$scp" TEST
      pid=""
      _started() { pid=$(e2e_program_pid) && [ "$(readlink "/proc/$pid/exe")" = "$pdlog" ]; }
      e2e_poll 5 _started || e2e_fail "pdlog did not start"
      sleep "$delay"
      kill -"$sig" "$pid"
      status=$(e2e_shell_status 10)
      want=$((128 + $(kill -l "$sig")))
      [ "$status" = "$want" ] || e2e_fail "SIG$sig after ${delay}s ($scp): status $status, expected $want"
      e2e_expect_sane_terminal
      [ "$(contest_files)" = "$files" ] || e2e_fail "SIG$sig after ${delay}s ($scp): the files changed"
    done
  done
  echo "odd_files_test: SIGTERM, SIGHUP, SIGINT at 0.05, 0.2, 0.5 s of a start-up with --scp $scp: ended, terminal sane, files untouched"
done
echo "odd_files_test: ok"
