#!/usr/bin/env bash
# What a newcomer meets first, in a real terminal: Ctrl+Enter accepting the
# parameter screen with tmux's extended keys on (pdlog asks the terminal for
# the mode and gives it back at the end), Ctrl-J and the Alt keys still
# working in that mode, the bell on a refused NRR (silenced by --quiet), and
# Escape on the empty contest-name prompt ending the run with nothing written.
#
#   bash operator_keys_test.sh <pdlog> <source dir>
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"

# The BEL bytes the program has sent in this run.
bells() { e2e_output | tr -dc '\a' | wc -c; }
_bells_are() { [ "$(bells)" = "$1" ]; }
cursor_at() { [ "$(e2e_cursor | cut -d' ' -f1-2)" = "$(($1 - 1)) $(($2 - 1))" ]; }

# The help shown once at start-up, closed with Escape; then the clock dialog.
confirm_clock() {
  e2e_wait_for " H E L P " 20
  e2e_keys Escape
  e2e_wait_for "GMT OK?" 20
  e2e_keys Enter
  e2e_poll 5 cursor_at 54 12 || e2e_fail "the clock dialog did not go on to the date"
  e2e_keys Enter
  e2e_wait_gone "GMT OK?"
}

# refused_nrr <call> <screen row>: a call, Enter to the NRR, a district that
# is none; the NRR is asked for again, empty.
refused_nrr() {
  e2e_poll 5 cursor_at 15 "$2" || e2e_fail "entry line not on row $2: $(e2e_cursor)"
  e2e_type "$1"
  e2e_keys Enter Enter Enter
  e2e_poll 5 cursor_at 40 "$2" || e2e_fail "not in the NRR field: $(e2e_cursor)"
  e2e_type "xx"
  e2e_wait_cells "$2" 40 "XX"
  e2e_keys Enter
  e2e_wait_cells "$2" 40 "  "
  e2e_poll 5 cursor_at 40 "$2" || e2e_fail "the refused NRR is not asked for again: $(e2e_cursor)"
}

# ---- Ctrl+Enter on the parameter screen, tmux with extended keys on ----
E2E_TMUX_SETTINGS="set -s extended-keys on" e2e_start "$dir" "$pdlog" newone
e2e_wait_for "...any key..." 20
e2e_keys Space
e2e_wait_for "D O R O V E Z O"
e2e_type "f5xyz"
e2e_keys Enter Enter Enter Enter
e2e_wait_for "Ctrl/Enter to accept above..."
e2e_keys C-Enter
confirm_clock
[ -s "$dir/NEWONE.PAR" ] || e2e_fail "Ctrl+Enter did not accept the parameter screen"
e2e_assert_cells 5 6 "C A L L   :   F5XYZ"

# The refused NRR rings the bell once; then a district is taken.
[ "$(bells)" = 0 ] || e2e_fail "a bell before anything was refused"
refused_nrr ct1abc 7
e2e_poll 5 _bells_are 1 || e2e_fail "$(bells) bells after a refused NRR, expected 1"
e2e_type "lx"
e2e_keys Enter
e2e_wait_cells 7 54 "LX_"
# Ctrl-J is Ctrl-Enter in this mode too: the archive copy, here without --archive.
e2e_keys C-j
e2e_wait_for "DRIVE A: NOT READY"
# Alt-X as tmux sends it in this mode, answered Y.
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0
[ "$(bells)" = 1 ] || e2e_fail "$(bells) bells in the run, expected 1"
[ "$(e2e_alternate_on)" = 0 ] || e2e_fail "pdlog left the alternate screen on"
raw=$(e2e_output | cat -v)
[[ $raw == *'^[[?1049h'*'^[[>4;2m^[[>1u'* ]] || e2e_fail "the key modes were not asked for"
[[ $raw == *'^[[<u^[[>4m'*'^[[?1049l'* ]] || e2e_fail "the key modes were not given back"
[ "$(stat -c %s "$dir/NEWONE.LOG")" = 61 ] || e2e_fail "NEWONE.LOG does not hold the one QSO"

# ---- --quiet: the same refusal, no bell ----
e2e_start "$dir" "$pdlog" --quiet NEWONE
e2e_wait_for "...any key..." 20
e2e_keys Space
confirm_clock
refused_nrr ct1abd 8
e2e_keys M-x
e2e_wait_for "Are you sure ?  (Y/N)"
e2e_keys y
e2e_assert_exit 0
[ "$(bells)" = 0 ] || e2e_fail "$(bells) bells with --quiet"

# ---- Escape on the empty contest-name prompt ----
before=$(ls -l --time-style=full-iso "$dir")
e2e_start "$dir" "$pdlog"
e2e_wait_for "...any key..." 20
e2e_keys Space
e2e_wait_cells 7 5 "Enter file name (max. 8 char) : "
e2e_type "ab"
e2e_wait_cells 7 37 "ab"
e2e_keys Escape  # erases the name
e2e_wait_cells 7 37 "  "
e2e_assert_contains "Enter file name (max. 8 char) :"
e2e_keys Escape  # ends the run
e2e_assert_exit 0
[ -z "$(e2e_stderr)" ] || e2e_fail "stderr: $(e2e_stderr)"
[ "$(ls -l --time-style=full-iso "$dir")" = "$before" ] || e2e_fail "files changed by the Escape"

echo "operator_keys_test: ok"
