#!/usr/bin/env bash
# The message keys in a real terminal, with the real parts: ALSA through a
# configuration of this script's own whose PCM is a file, WAVs made by sox,
# and PTT on hamlib's dummy radio behind a rigctld started here on a free
# localhost port. A message file with a bad line: the error names the line,
# the other keys work. While a message plays the operator types and logs a
# QSO and the clock runs. PTT is off after Escape, after the quit, SIGTERM,
# SIGHUP and a crash signal, each arriving during a message.
#
#   bash keyer_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

for tool in rigctld rigctl sox; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is needed (tools/install-deps.sh)"
done

dir="$E2E_TMP/contest"
mkdir -p "$dir/VOICE"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n' >"$dir/TEST.PAR"
# A long CQ, so that everything below happens while it plays.
sox -n -r 8000 -b 16 -c 1 "$dir/VOICE/cq.wav" synth 30 sine 440
sox -n -r 8000 -b 16 -c 1 "$dir/VOICE/exch.wav" synth 0.3 sine 660
for d in 0 1 2 3 4 5 6 7 8 9; do sox -n -r 8000 -b 16 -c 1 "$dir/VOICE/$d.wav" synth 0.1 sine $((500 + 40 * d)); done
printf 'REPEAT 5\nF3 SSB\nF1 SSB CQ cq.wav\nF2 SSB EXCH exch.wav {EXCH}\n' >"$dir/TEST.MSG"
out="$E2E_TMP/out.raw"
printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\npcm.null { type null }\n' "$out" \
  >"$E2E_TMP/asound.conf"

# ---- rigctld (PTT by command), started here and stopped by its pid ----
e2e_start_rigctld -P RIG
port=$E2E_RIGCTLD_PORT
ptt() { rigctl -m 2 -r "127.0.0.1:$port" t 2>/dev/null; }
_ptt_is() { [ "$(ptt)" = "$1" ]; }
expect_ptt() { e2e_poll 5 _ptt_is "$1" || e2e_fail "$2: PTT is '$(ptt)', expected $1"; }

# pdlog on the contest, through the start-up to the logging screen.
start_pdlog() {
  e2e_start "$dir" env ALSA_CONFIG_PATH="$E2E_TMP/asound.conf" "$@" "$pdlog" --scp off \
    --rig "2:127.0.0.1:$port" TEST
  e2e_pass_start_up
  # The radio answers before a key is sent to it.
  e2e_wait_for " 145000 kHz"
}
status_strip() { e2e_cells 25 40 22; }
_strip_has() { status_strip | grep -qF -- "$1"; }

# ---- The bad line is named; the program runs ----
start_pdlog
e2e_assert_row 21 "TEST.MSG LINE 2: A MESSAGE NEEDS A"
e2e_keys M-k
e2e_wait_for "TEST.MSG line 2: a message needs a mode (SSB or CW)"
e2e_assert_contains "F1   CQ"
e2e_assert_contains "F2   EXCH"
e2e_keys Space
e2e_wait_gone "MESSAGE KEYS"
[ "$(ptt)" = 0 ] || e2e_fail "PTT on before any message"

# ---- F1 plays; the operator types, logs a QSO and the clock runs ----
e2e_keys F1
expect_ptt 1 "during F1"
e2e_poll 5 _strip_has "TX F1 CQ" || e2e_fail "the strip shows '$(status_strip)'"
clock=$(e2e_cells 1 71 8)
e2e_type "DL1ABC"
e2e_keys Enter Enter Enter
e2e_type 5
e2e_keys Enter
e2e_wait_row 7 '^║ +1 +[0-9]{4} DL1ABC +20 59  59 005 '
e2e_wait_row 8 '^║ +2 '
grep -q "DL1ABC" "$dir/TEST.LOG" || e2e_fail "the QSO logged during the message is not in TEST.LOG"
_clock_moved() { [ "$(e2e_cells 1 71 8)" != "$clock" ]; }
e2e_poll 5 _clock_moved || e2e_fail "the clock stood still during the message"
[ "$(ptt)" = 1 ] || e2e_fail "PTT fell while the message plays"

# ---- Escape stops it; the other key works, and PTT falls at its end ----
e2e_keys Escape
expect_ptt 0 "after Escape"
_strip_empty() { [ -z "$(status_strip | tr -d ' ')" ]; }
e2e_poll 5 _strip_empty || e2e_fail "the strip still shows '$(status_strip)'"
e2e_keys F2
e2e_poll 5 _strip_has "TX F2 EXCH" || e2e_fail "F2 shows '$(status_strip)'"
expect_ptt 0 "after F2 ended"
# exch.wav and the serial 2 spoken: 0.3 s + 0.1 s at 8000 Hz, 16 bits.
_out_is() { [ "$(stat -c %s "$out")" = 6400 ]; }
e2e_poll 5 _out_is || e2e_fail "F2 put $(stat -c %s "$out") bytes out, expected 6400"
e2e_keys F3
expect_ptt 0 "F3 has no message"

# ---- The quit during a message ----
e2e_keys F1
expect_ptt 1 "F1 before the quit"
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0 20
expect_ptt 0 "after the quit"
echo "keyer_test: quit: PTT off"

# ---- SIGTERM, SIGHUP and a crash signal during a message ----
# The sanitizers' own handlers would report the crash signal and exit instead.
asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"
for sig in TERM HUP SEGV; do
  start_pdlog ASAN_OPTIONS="$asan"
  e2e_keys F1
  expect_ptt 1 "SIG$sig: F1"
  pid=$(e2e_program_pid) || e2e_fail "SIG$sig: no pdlog process"
  kill -s "$sig" "$pid"
  e2e_wait_exit 20
  [ "$E2E_STATUS" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "SIG$sig: exit status $E2E_STATUS"
  expect_ptt 0 "after SIG$sig"
  echo "keyer_test: SIG$sig: status $E2E_STATUS, PTT off"
done
echo "keyer_test: ok"
