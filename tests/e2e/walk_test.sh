#!/usr/bin/env bash
# A whole contest in a real terminal, started from an interactive shell as an
# operator would: no contest name, so the list of contests and the prompt;
# a new name, the parameter screen, the clock dialog, three QSOs, QUIT with
# Y. Then the files, the shell prompt and the terminal modes as they were;
# then a second run with the name, which resumes: the log tail, numbering
# going on, no parameter screen, and Alt-X to end.
#
#   bash walk_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

E=$'\e'
dir="$E2E_TMP/contest"
mkdir -p "$dir/arch"
cp "$src/data/PFXWRLD.DAT" "$dir/"
# Two earlier contests for the list.
printf 'DL1AA\r\nDL\r\n\r\n\r\n\r\n100\r\n' >"$dir/OLDONE.PAR"
printf 'G4AA\r\nG\r\n\r\n\r\n\r\n0\r\n' >"$dir/CQ.PAR"

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
_file_exists() { [ -s "$1" ]; }
_prompt_back() { [ "$(e2e_screen | grep -v '^$' | tail -n 1)" = 'E2E$' ]; }

# run_in_shell <text>: types a command line and waits until it has run.
run_in_shell() {
  e2e_type "$1"
  e2e_keys Enter
}

# pdlog_command <args...>: the command line that runs pdlog and then shows
# its exit status; its standard error goes to the run's stderr file.
pdlog_command() {
  local args
  printf -v args '%q ' "$@"
  printf '%q %s2>%q; echo "EXIT=$?"' "$pdlog" "$args" "$E2E_STDERR"
}

# expect_program_ended: the status line, the prompt after it, the primary
# screen back, the terminal modes as before, no sanitizer report.
expect_program_ended() {
  _exit_line_shown() { e2e_screen | grep -qE '^EXIT=[0-9]+$'; }
  e2e_poll 20 _exit_line_shown || e2e_fail "pdlog did not end"
  e2e_screen | grep -qx 'EXIT=0' || e2e_fail "pdlog ended with $(e2e_screen | grep -E '^EXIT=[0-9]+$')"
  e2e_poll 10 _prompt_back || e2e_fail "no shell prompt after pdlog"
  [ "$(e2e_alternate_on)" = 0 ] || e2e_fail "pdlog left the alternate screen on"
  e2e_assert_no_sanitizer_report
  rm -f "$dir/stty.after"
  run_in_shell "stty -g >stty.after"
  e2e_poll 10 _file_exists "$dir/stty.after" || e2e_fail "stty did not run"
  cmp -s "$dir/stty.before" "$dir/stty.after" ||
    e2e_fail "terminal modes not restored: $(cat "$dir/stty.before") / $(cat "$dir/stty.after")"
  local flag
  read -r _ _ flag <<<"$(e2e_cursor)"
  [ "$flag" = 1 ] || e2e_fail "the cursor stays hidden after pdlog"
}

# A .PAR file: six lines, each ending in CR LF, the sixth a number.
expect_par() {
  local f=$1 expected=$2
  [ "$(wc -l <"$f")" = 6 ] || e2e_fail "$f has $(wc -l <"$f") lines"
  [ "$(grep -c $'\r$' "$f")" = 6 ] || e2e_fail "$f has lines without CR LF"
  [ "$(head -n 5 "$f" | tr -d '\r' | tr '\n' '|')" = "$expected" ] ||
    e2e_fail "$f holds '$(head -n 5 "$f" | tr -d '\r' | tr '\n' '|')', expected '$expected'"
  [[ $(sed -n 6p "$f" | tr -d '\r') =~ ^[0-9]+$ ]] || e2e_fail "$f line 6 is not a number"
}
par_ticks() { sed -n 6p "$1" | tr -d '\r'; }
# The CALL and NR of record n of a .LOG.
call_of() { dd if="$1" bs=1 skip=$((($2 - 1) * 61 + 22)) count="$(od -An -tu1 -j $((($2 - 1) * 61 + 21)) -N1 "$1" | tr -dc 0-9)" status=none; }
nr_of() { dd if="$1" bs=1 skip=$((($2 - 1) * 61 + 1)) count=4 status=none; }

# The help shown once at start-up, closed with Escape.
close_help() {
  e2e_wait_for " H E L P " 20
  e2e_keys Escape
  e2e_wait_gone " H E L P "
}

confirm_clock() {
  e2e_wait_for "GMT OK?" 20
  e2e_keys Enter
  cursor_on_date() { [ "$(e2e_cursor | cut -d' ' -f1-2)" = "53 11" ]; }
  e2e_poll 5 cursor_on_date || e2e_fail "the clock dialog did not go on to the date"
  e2e_keys Enter
  e2e_wait_gone "GMT OK?"
}

# log_qso <screen row> <call> <how to reach NRR: Space | Enter> <nrr>
log_qso() {
  local row=$1 call=$2 how=$3 nrr=$4
  cursor_row_is() { [ "$(e2e_cursor | cut -d' ' -f2)" = $(($1 - 1)) ]; }
  e2e_poll 5 cursor_row_is "$row" || e2e_fail "entry line not on row $row: $(e2e_cursor)"
  e2e_type "$call"
  e2e_wait_cells "$row" 15 "${call^^}"
  if [ "$how" = Space ]; then e2e_keys Space; else e2e_keys Enter Enter Enter; fi
  e2e_type "$nrr"
  e2e_keys Enter
  e2e_poll 5 cursor_row_is $((row + 1)) || e2e_fail "QSO ${call^^} not finished"
}

# ---- First run: a new contest ----
e2e_start_shell "$dir"
e2e_poll 10 _prompt_back || e2e_fail "the shell did not start"
run_in_shell "stty -g >stty.before"
e2e_poll 10 _file_exists "$dir/stty.before" || e2e_fail "stty did not run"
run_in_shell "$(pdlog_command --archive arch)"
e2e_wait_for "...any key..." 20
e2e_keys Space

# The contest list: two names in yellow, the free space in light red, the prompt below.
e2e_wait_for "ARCHIVED CONTEST FILES"
e2e_wait_cells 4 8 "CQ            OLDONE"
e2e_wait_row_escaped 4 "${E}\[93m(${E}\[[0-9;]*m)*CQ"
e2e_assert_row 5 '[0-9]+ kB free'
e2e_wait_row_escaped 5 "${E}\[91m(${E}\[[0-9;]*m)* *[0-9]+ kB free"
e2e_wait_cells 7 5 "Enter file name (max. 8 char) : "
# A name with a dot is asked for again.
e2e_type "BAD.NAME"
e2e_wait_cells 7 37 "BAD.NAME"
e2e_keys Enter
e2e_wait_cells 7 5 "Enter file name (max. 8 char) :         "
e2e_type "WALK1"
e2e_keys Enter

# The parameter screen of the new contest.
e2e_wait_for "D O R O V E Z O  R U D  E Z  A Z O Z O D I  ver. 1.2ß"
e2e_assert_contains "FILE NAME  :  WALK1.LOG  &  WALK1.PAR"
e2e_assert_cells 7 5 "MODE            :    SSB"
cursor_at() { [ "$(e2e_cursor | cut -d' ' -f1-2)" = "$(($1 - 1)) $(($2 - 1))" ]; }
e2e_type "f5xyz"
e2e_keys Enter
e2e_wait_cells 5 26 "F5XYZ"
e2e_poll 5 cursor_at 26 9 || e2e_fail "CALL did not go on to OPERATOR: $(e2e_cursor)"
e2e_type "ann"
e2e_keys Enter
e2e_poll 5 cursor_at 26 11 || e2e_fail "OPERATOR did not go on: $(e2e_cursor)"
e2e_type "lyon"
e2e_keys Enter
e2e_poll 5 cursor_at 26 13 || e2e_fail "HOME ADRESS did not go on: $(e2e_cursor)"
e2e_keys Enter
e2e_wait_for "Ctrl/Enter to accept above..."
# Another key starts again at CALL with the values kept.
e2e_keys x
e2e_poll 5 cursor_at 26 5 || e2e_fail "a key other than Ctrl-Enter did not go back to CALL"
e2e_assert_cells 9 26 "ANN"
[ -e "$dir/WALK1.PAR" ] && e2e_fail "WALK1.PAR written before Ctrl-Enter"
e2e_keys Enter Enter Enter Enter
e2e_keys C-j
close_help
confirm_clock
expect_par "$dir/WALK1.PAR" "F5XYZ|F|ANN|LYON||"

# The logging screen of the new contest; three QSOs.
e2e_assert_cells 4 6 "F I L E   :   WALK1"
e2e_assert_cells 5 6 "C A L L   :   F5XYZ"
log_qso 7 "ea1abc" Enter "1"
log_qso 8 "i2abc" Space "2"
log_qso 9 "ct1xyz" Space "pt"
[ "$(file_size "$dir/WALK1.LOG")" = 183 ] || e2e_fail "WALK1.LOG is $(file_size "$dir/WALK1.LOG") bytes after 3 QSOs"
e2e_wait_row 16 '#QSO +3 *$'

# QUIT, answered Y.
e2e_type "quit"
e2e_keys Enter
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys Y
expect_program_ended
expect_par "$dir/WALK1.PAR" "F5XYZ|F|ANN|LYON||"
[ "$(file_size "$dir/WALK1.LOG")" = 183 ] || e2e_fail "WALK1.LOG is $(file_size "$dir/WALK1.LOG") bytes after the quit"
[ "$(call_of "$dir/WALK1.LOG" 3)" = CT1XYZ ] || e2e_fail "QSO 3 of WALK1.LOG is '$(call_of "$dir/WALK1.LOG" 3)'"
ticks_first=$(par_ticks "$dir/WALK1.PAR")
((ticks_first > 0)) || e2e_fail "no operating time stored: $ticks_first"
[ "$(par_ticks "$dir/OLDONE.PAR")" = 100 ] || e2e_fail "another contest's file was changed"
e2e_assert_contains "stty -g >stty.before"  # the shell's screen is back as it was

# ---- Second run: the name on the command line (upper-cased), resumed ----
e2e_keys C-l
run_in_shell "$(pdlog_command --archive arch walk1)"
e2e_wait_for "...any key..." 20
e2e_keys Space
close_help
e2e_wait_for "GMT OK?" 20
e2e_assert_not_contains "D O R O V E Z O"
e2e_assert_not_contains "ARCHIVED CONTEST FILES"
confirm_clock
# The log tail: QSOs 1-3 on rows 1-3 of the log window, the new line 4 below.
e2e_assert_cells 7 5 "   1"
e2e_assert_cells 7 15 "EA1ABC"
e2e_assert_cells 8 15 "I2ABC"
e2e_assert_cells 9 15 "CT1XYZ"
e2e_assert_cells 9 40 "PT"
e2e_assert_cells 10 5 "   4"
e2e_assert_cells 4 6 "F I L E   :   WALK1"
e2e_wait_row 16 '#QSO +3 *$'
log_qso 10 "ok1abc" Space "4"
[ "$(file_size "$dir/WALK1.LOG")" = 244 ] || e2e_fail "WALK1.LOG is $(file_size "$dir/WALK1.LOG") bytes after QSO 4"
[ "$(nr_of "$dir/WALK1.LOG" 4)" = "   4" ] || e2e_fail "the new QSO is numbered '$(nr_of "$dir/WALK1.LOG" 4)'"

# Alt-X, answered with Enter.
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys Enter
expect_program_ended
[ "$(file_size "$dir/WALK1.LOG")" = 244 ] || e2e_fail "WALK1.LOG is $(file_size "$dir/WALK1.LOG") bytes after the second quit"
ticks_second=$(par_ticks "$dir/WALK1.PAR")
((ticks_second > ticks_first)) || e2e_fail "operating time did not go on: $ticks_first then $ticks_second"
# Every rewrite went through its temporary file and a rename: nothing else is
# left but the contest's lock file.
files=$(cd "$dir" && printf '%s ' *)
[ "$files" = "CQ.PAR OLDONE.PAR PFXWRLD.DAT WALK1.LCK WALK1.LOG WALK1.PAR ZI_VUVU.DAT arch stty.after stty.before " ] ||
  e2e_fail "files in the contest directory: $files"

echo "walk_test: ok"
