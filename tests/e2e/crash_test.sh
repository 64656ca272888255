#!/usr/bin/env bash
# Crash consistency: pdlog in tmux is killed (SIGKILL) at random instants
# while it logs QSOs, corrects a logged one, copies to the archive and quits,
# and started again on the same contest each time. After every kill
# (pdlog_logcheck): the .LOG holds whole records; every QSO stored before is
# still there and every finished QSO the screen shows is stored as shown;
# .PAR and ZI_VUVU.DAT are whole; the archive copies are whole. Each next
# start must load it all: no bytes ignored, no journal or temporary left.
#
#   bash crash_test.sh <pdlog> <source dir>
# E2E_SEED replays a run (the seed is printed); E2E_KILLS sets how many kills
# must land (default 210). E2E_RULES=2010 runs a contest of the 2010 rules,
# whose .LOG holds 80-byte records.
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")
check=$(e2e_absolute "${PDLOG_LOGCHECK:-$(dirname "$pdlog")/tests/pdlog_logcheck}")
[ -x "$check" ] || e2e_fail "no pdlog_logcheck at $check"

seed=${E2E_SEED:-$(($(date +%s%N) % 1000000))}
want=${E2E_KILLS:-210}
echo "crash_test: seed $seed (E2E_SEED=$seed replays it)"
RANDOM=$seed

dir="$E2E_TMP/contest"
before="$E2E_TMP/before"
mkdir -p "$dir/ARCH" "$before"
printf '%s\r\n' "## crash test prefixes" "3 DL     DL,DA," "6 CT     CT,CS," "3 K      K,W," \
  "3 F      F," "3 G      G," >"$dir/PFXWRLD.DAT"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"
rules=${E2E_RULES:-2007}
record_size=61
if [ "$rules" = 2010 ]; then
  # The continents the 2010 points need, and the contest's rule set.
  printf '%s\r\n' "#@ DL    EU" "#@ CT    EU" "#@ K     NA" "#@ F     EU" "#@ G     EU" >>"$dir/PFXWRLD.DAT"
  printf '2010\r\n' >"$dir/TEST.RUL"
  record_size=80
fi
printf 'CT9OLD        LX\r\n' >"$dir/ZI_VUVU.DAT"

# The pane runs pdlog itself, so its pid is the pane's.
e2e_start "$dir" sleep 1000
start_pdlog() {
  _e2e_tmux respawn-pane -k -t "$E2E_TARGET" \
    "exec env TERM=$(e2e_pick_term) LC_ALL=$E2E_LOCALE $(printf '%q' "$pdlog") --archive ARCH TEST 2>>$(printf '%q' "$E2E_TMP/stderr")"
}
pane_dead() { [ "$(_e2e_tmux display -p -t "$E2E_TARGET" '#{pane_dead}')" = 1 ]; }
pane_pid() { _e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}'; }
# fast_wait <text> [present=1]: poll the screen every 5 ms, for at most 10 s.
fast_wait() {
  local tries=2000
  while ((tries-- > 0)); do
    if [ "${2:-1}" = 1 ]; then e2e_screen_has "$1" && return 0; else e2e_screen_lacks "$1" && return 0; fi
    pane_dead && return 1
    sleep 0.005
  done
  return 1
}
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' '  '; }
records() { echo $(($(stat -c %s "$dir/TEST.LOG" 2>/dev/null || echo 0) / record_size)); }

counter=0
districts=(LX PT BR)
# add_qso: the keys of a QSO with a call never used before (no dupe, no
# station-database fill) added to $keys. No subshell: the counter and the
# random sequence must go on.
add_qso() {
  counter=$((counter + 1))
  local pick=$((RANDOM % 5)) call nrr=$((RANDOM % 99 + 1))
  case $pick in
    0) call="CT${counter}X" nrr=${districts[RANDOM % 3]} ;;
    1) call="DL${counter}A" ;;
    2) call="K${counter}AB" ;;
    3) call="F${counter}XY" ;;
    *) call="G${counter}Z" ;;
  esac
  keys+="$(hex "$call") 0d 0d 0d $(hex "$nrr") 0d "
}

kills=0 tries=0 runs=0 quits=0 edits=0 archives=0 startup_kills=0
# A kill between the journal and the .LOG leaves a correction for the next
# start to complete: that run is checked against it and makes none of its own.
pending_nr=0 pending_call=-
while ((kills < want)); do
  runs=$((runs + 1))
  ((runs > want * 3)) && e2e_fail "only $kills of $want kills landed in $runs runs"
  rm -f "$before"/*
  cp "$dir/ZI_VUVU.DAT" "$before/"
  [ -e "$dir/TEST.LOG" ] && cp "$dir/TEST.LOG" "$before/"
  # A journal left by a kill is applied by this start: it is part of the before.
  [ -e "$dir/TEST.JNL" ] && cp "$dir/TEST.JNL" "$before/"
  n=$(records)
  action=$((RANDOM % 12))
  edit_nr=$pending_nr edit_call=$pending_call

  start_pdlog
  if ((action == 11)); then
    # Killed during the start-up: the journal, the temporaries, the lock.
    sleep "0.0$((RANDOM % 3))$((RANDOM % 10))"
    startup_kills=$((startup_kills + 1))
  else
    fast_wait "...any key..." || e2e_fail "run $runs: no prefix-table screen"
    e2e_bytes 20
    fast_wait " H E L P " || e2e_fail "run $runs: no start-up help"
    e2e_bytes 1b
    fast_wait "GMT OK?" || e2e_fail "run $runs: no clock dialog"
    e2e_screen_has "BYTES IGNORED" && e2e_fail "run $runs: the restart ignored bytes of the .LOG"
    e2e_screen_has "NOT LOADED" && e2e_fail "run $runs: the restart left QSOs out"
    [ -e "$dir/TEST.JNL" ] && e2e_fail "run $runs: the journal is still there after the start"
    if (cd "$dir" && ls -a . ARCH | grep -q '\.tmp-'); then
      e2e_fail "run $runs: temporaries left after the start: $(cd "$dir" && ls -a . ARCH)"
    fi
    e2e_bytes 0d 0d
    fast_wait "GMT OK?" 0 || e2e_fail "run $runs: the clock dialog stays"
    keys=""
    count=$((1 + RANDOM % 4))
    for ((q = 0; q < count; ++q)); do add_qso; done
    case $action in
      7 | 8)
        if ((n >= 3 && pending_nr == 0)); then
          # Up onto a logged QSO, its call retyped, finished; back down, one more QSO.
          edit_nr=$((n - RANDOM % (n < 8 ? n : 8)))
          ups=$((n + 1 - edit_nr))
          edit_call="F$((RANDOM % 9))E${edit_nr}"
          keys=""
          for ((i = 0; i < ups; ++i)); do keys+="1b 5b 41 "; done
          for ((i = 0; i < 14; ++i)); do keys+="7f "; done
          keys+="$(hex "$edit_call") 0d 0d 0d 0d "
          for ((i = 1; i < ups; ++i)); do keys+="1b 5b 42 "; done
          add_qso
          edits=$((edits + 1))
        fi
        ;;
      9) keys+="0a " archives=$((archives + 1)) ;;
      10) keys+="$(hex QUIT) 0d 59 " quits=$((quits + 1)) ;;
    esac
    # shellcheck disable=SC2086
    e2e_bytes $keys
    sleep "0.0$((RANDOM % 8))$((RANDOM % 10))"
  fi
  pid=$(pane_pid)
  tries=$((tries + 1))
  if kill -KILL "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  fast_wait "never shown" || true  # until the pane is dead
  pane_dead || e2e_fail "run $runs: pdlog outlived SIGKILL"
  e2e_screen >"$E2E_TMP/screen"
  if [ -e "$dir/TEST.JNL" ] && ((edit_nr != 0)); then
    pending_nr=$edit_nr pending_call=$edit_call
  else
    pending_nr=0 pending_call=-
  fi
  if ! out=$("$check" "$dir" "$before" "$E2E_TMP/screen" "$edit_nr" "$edit_call"); then
    echo "---- screen at the kill (run $runs, action $action) ----"
    cat "$E2E_TMP/screen"
    e2e_fail "after kill $kills (seed $seed): $out"
  fi
done

# A last start loads everything and quits cleanly.
start_pdlog
fast_wait "...any key..." || e2e_fail "last run: no prefix-table screen"
e2e_bytes 20
fast_wait " H E L P " || e2e_fail "last run: no start-up help"
e2e_bytes 1b
fast_wait "GMT OK?" || e2e_fail "last run: no clock dialog"
e2e_screen_has "BYTES IGNORED" && e2e_fail "last run: bytes ignored"
e2e_bytes 0d 0d
fast_wait "GMT OK?" 0 || e2e_fail "last run: the clock dialog stays"
stored=$(records)
e2e_bytes $(hex QUIT) 0d 59
fast_wait "never shown" || true
pane_dead || e2e_fail "last run: pdlog did not end"
[ "$(records)" = "$stored" ] || e2e_fail "the quit changed the number of QSOs"
grep -E 'runtime error|Sanitizer' "$E2E_TMP/stderr" && e2e_fail "an error report on stderr"
echo "crash_test ($rules rules): seed $seed: $tries kills tried, $kills landed ($startup_kills in the start-up," \
  "$edits runs with a correction, $archives with an archive copy, $quits with a quit);" \
  "$stored QSOs stored, 0 lost"
echo "crash_test: ok"
