#!/usr/bin/env bash
# What pdlog sends to a real terminal: under strace inside tmux, on a contest
# made by pdlog_fixture, under TERM xterm-256color and tmux-256color. Every
# key's screen goes out in one write(): letters, Backspace, Enter, the band
# keys, a pop-up opened and closed, the start-up screens; a typed letter costs
# at most 14 bytes; and nowhere do two writes come between two waits (a clock
# tick's screen is one write too). Counts only: no timing is asserted.
#
#   bash output_test.sh <pdlog> <source dir>
# pdlog_fixture is taken from PDLOG_FIXTURE, or else from tests/ beside pdlog.
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")
fixture=$(e2e_absolute "${PDLOG_FIXTURE:-$(dirname "$pdlog")/tests/pdlog_fixture}")
[ -x "$fixture" ] || e2e_fail "no pdlog_fixture at $fixture"
command -v strace >/dev/null || e2e_fail "strace is needed (tools/install-deps.sh installs it)"

row=16  # the new-QSO line of a 30-QSO log
keys=()

# key <what> <tmux key names...>: sends one key, noting what it is.
key() {
  keys+=("$1")
  shift
  e2e_keys "$@"
}
cursor_x_is() { [ "$(e2e_cursor | cut -d' ' -f1)" = "$1" ]; }
cursor_y_is() { [ "$(e2e_cursor | cut -d' ' -f2)" = "$1" ]; }

# Writes and bytes to standard output per read of standard input (a key),
# up to the program's next wait; "over N" counts the places where two
# writes came between two waits, before the last key (the quit, whose
# screen the end of the run follows).
per_key() {
  awk '
    /^read\(0,/ { if ($NF + 0 > 0) { k++; open = 1; w[k] = 0; b[k] = 0 } next }
    /^write\(1,/ {
      n = $NF + 0
      if (n <= 0) next
      if (open) { w[k]++; b[k] += n }
      if (++since > 1) at[k]++
      next
    }
    /^ppoll\(/ { open = 0; since = 0; next }
    END {
      over = 0
      for (i in at) if (i + 0 < k) over += at[i]
      for (i = 1; i <= k; i++) print i, w[i], b[i]
      print "over", over
    }' "$1"
}

run_with_term() {
  local term=$1 dir="$E2E_TMP/contest-$1" trace="$E2E_TMP/trace-$1"
  "$fixture" "$dir" "$src/data/PFXWRLD.DAT" 30 50 || e2e_fail "pdlog_fixture failed"
  keys=()
  # LeakSanitizer cannot run under ptrace; the other tests look for leaks.
  # Without MASTER.SCP the live partial list draws from the log alone, so a
  # call no logged QSO holds changes nothing but its own cells.
  E2E_TERM=$term e2e_start "$dir" env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -o "$trace" -qq -s 0 -e signal=none -e trace=read,write,ppoll "$pdlog" --scp off TEST
  e2e_wait_for "...any key..." 20

  key "start-up key" Space
  e2e_wait_for " H E L P "
  # Escape alone is decided by its time-out, after the wait that ends the
  # key's count: only the count between two waits holds for it.
  key "Escape" Escape
  e2e_wait_for "GMT OK"
  key "clock dialog Enter" Enter
  e2e_poll 5 cursor_y_is 11 || e2e_fail "$term: clock dialog: the date field not reached"
  key "clock dialog Enter" Enter
  e2e_wait_gone "GMT OK"
  e2e_wait_row $row '^║ +31 '

  # The live partial list clears the lower area once a call has two
  # characters; after that a call matching no logged QSO changes only its
  # own cells.
  key "first call" C
  e2e_wait_cells $row 15 "C "
  key "first call" T
  e2e_wait_cells $row 15 "CT "
  key "first call wiped" M-w
  e2e_wait_cells $row 15 "   "
  local typed="" c
  for c in C T 1 A B C; do
    typed+=$c
    key letter "$c"
    e2e_wait_cells $row 15 "$typed "
  done
  for _ in 1 2; do
    typed=${typed%?}
    key Backspace BSpace
    e2e_wait_cells $row 15 "$typed  "
  done
  key Enter Enter
  e2e_wait_for "new multipl. on 20"
  e2e_poll 5 cursor_x_is 33 || e2e_fail "$term: Enter did not go on to RS"
  key "Tab back to CALL" Tab
  e2e_poll 5 cursor_x_is 18 || e2e_fail "$term: Tab did not go back to CALL"
  key "Alt-W wipe" M-w
  e2e_wait_cells $row 15 "      "
  key "band key Alt-F1" M-F1
  e2e_wait_cells $row 30 "15 "
  key "band key Alt-F2" M-F2
  e2e_wait_cells $row 30 "20 "
  key "pop-up Alt-1" M-1
  e2e_wait_for "JUMP TO"
  key "pop-up closed by Enter" Enter
  e2e_wait_gone "JUMP TO"
  sleep 1.2  # a clock tick or so, for the between-waits count
  key "Alt-X" M-x
  e2e_wait_for "Are you sure"
  key "quit Y" y
  e2e_assert_exit 0 20

  local counts
  counts=$(per_key "$trace")
  local i=0 n writes bytes what
  while read -r n writes bytes; do
    [ "$n" = over ] && break
    what=${keys[$i]:-?}
    i=$((i + 1))
    [ "$what" = "quit Y" ] || [ "$what" = Escape ] && continue
    [ "$writes" = 1 ] || e2e_fail "$term: key $n ($what): $writes writes, expected 1"
    if [ "$what" = letter ] && [ "$bytes" -gt 14 ]; then
      e2e_fail "$term: key $n (letter): $bytes bytes, expected at most 14"
    fi
  done <<<"$counts"
  [ "$i" = "${#keys[@]}" ] || e2e_fail "$term: ${#keys[@]} keys sent, $i read:"$'\n'"$counts"
  [ "$(tail -n 1 <<<"$counts")" = "over 0" ] ||
    e2e_fail "$term: two writes between two waits: $(tail -n 1 <<<"$counts")"
}

run_with_term xterm-256color
run_with_term tmux-256color
echo "output_test: ok"
