# Real-terminal test helpers: run a program inside a private tmux server at
# exactly 80x25, send it keys, and read its screen.
#
#   source "$src/tests/e2e/lib.sh"
#   e2e_start "$dir" "$pdlog" TEST     # program and arguments, run in $dir
#   e2e_wait_for "LOG WINDOW"          # wait until a text is on the screen
#   e2e_type "CT1ABC"; e2e_keys Enter  # literal text; tmux key names
#   e2e_assert_row 7 '^ *1 +CT1ABC'    # row 1..25 against an extended regex
#   e2e_keys q; e2e_assert_exit 0
#
# Each script gets its own tmux socket (tmux -L), so a user's tmux is never
# touched; the server and the scratch directory go when the script exits.
# The program runs with TERM set to E2E_TERM, or else the best entry found
# here, and a UTF-8 locale; its standard error goes to a file (e2e_stderr),
# its output also to a raw log (e2e_output) for checking what it sent.
# On any failed assertion the screen is printed and the script exits 1.

E2E_SOCKET="pdlog-e2e-$$-${RANDOM}"
E2E_TARGET="e2e"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pdlog-e2e.XXXXXX") || exit 1
E2E_STATUS=""
E2E_RUNS=0

if ! command -v tmux >/dev/null 2>&1; then
  echo "e2e: tmux is needed for the real-terminal tests" >&2
  exit 1
fi

_e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# True when a terminfo entry exists for $1.
_e2e_has_terminfo() {
  if command -v infocmp >/dev/null 2>&1; then
    infocmp "$1" >/dev/null 2>&1
    return
  fi
  local d
  for d in "$HOME/.terminfo" /etc/terminfo /lib/terminfo /usr/share/terminfo /usr/lib/terminfo; do
    [ -e "$d/${1:0:1}/$1" ] && return 0
  done
  return 1
}

# The TERM for the program inside tmux.
e2e_pick_term() {
  local t
  for t in ${E2E_TERM:-} tmux-256color screen-256color tmux screen; do
    if _e2e_has_terminfo "$t"; then
      echo "$t"
      return
    fi
  done
  echo screen
}

_e2e_pick_locale() {
  local l
  for l in C.UTF-8 C.utf8 en_US.UTF-8; do
    if locale -a 2>/dev/null | grep -qix "$l"; then
      echo "$l"
      return
    fi
  done
  echo C.UTF-8
}

# e2e_start <dir> <command> [args...]: start the command in dir at 80x25.
# A second start ends the first program's session.
e2e_start() {
  local dir=$1
  shift
  local term locale cmd
  term=$(e2e_pick_term)
  locale=$(_e2e_pick_locale)
  printf -v cmd '%q ' "$@"
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_STDERR="$E2E_TMP/stderr.$E2E_RUNS"
  E2E_OUTPUT="$E2E_TMP/output.$E2E_RUNS"
  : >"$E2E_STDERR"
  : >"$E2E_OUTPUT"
  E2E_STATUS=""
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1
  cat >"$E2E_TMP/tmux.conf" <<EOF
set -g default-terminal "$term"
set -g default-shell "$(command -v bash)"
set -g status off
set -g window-size manual
set -g remain-on-exit on
set -g history-limit 200
EOF
  # The program waits on a fifo until the output log is attached, so the
  # log holds everything it sends.
  local gate="$E2E_TMP/gate.$E2E_RUNS"
  mkfifo "$gate"
  _e2e_tmux -u new-session -d -s "$E2E_TARGET" -x 80 -y 25 -c "$dir" \
    "read -r _ <$(printf '%q' "$gate"); exec env TERM=$term LC_ALL=$locale $cmd 2>$(printf '%q' "$E2E_STDERR")" ||
    e2e_fail "tmux could not start: $*"
  _e2e_tmux resize-window -t "$E2E_TARGET" -x 80 -y 25 2>/dev/null
  _e2e_tmux pipe-pane -O -t "$E2E_TARGET" "cat >>$(printf '%q' "$E2E_OUTPUT")"
  echo go >"$gate"
  rm -f "$gate"
}

# e2e_keys <tmux key names...>: e.g. Enter Escape F1 C-Home M-i BSpace.
e2e_keys() { _e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }
# e2e_type <text>: the text as typed characters.
e2e_type() { _e2e_tmux send-keys -t "$E2E_TARGET" -l -- "$1"; }
# e2e_bytes <hex bytes...>: raw input bytes, as some other terminal would send them.
e2e_bytes() { _e2e_tmux send-keys -t "$E2E_TARGET" -H "$@"; }

# The screen as text, one line per row.
e2e_screen() { _e2e_tmux capture-pane -p -t "$E2E_TARGET"; }
# The screen with its colours and attributes as escape sequences.
e2e_screen_escaped() { _e2e_tmux capture-pane -p -e -t "$E2E_TARGET"; }
# Row n (1-based) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }
# "x y visible" of the cursor, 0-based as tmux gives them.
e2e_cursor() { _e2e_tmux display -p -t "$E2E_TARGET" '#{cursor_x} #{cursor_y} #{cursor_flag}'; }
e2e_pane_pid() { _e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}'; }
e2e_stderr() { cat "$E2E_STDERR"; }
e2e_output() { cat "$E2E_OUTPUT"; }
e2e_resize() { _e2e_tmux resize-window -t "$E2E_TARGET" -x "$1" -y "$2"; }

e2e_fail() {
  {
    echo "FAIL: $*"
    echo "---- screen ----"
    e2e_screen 2>/dev/null
    echo "---- stderr ----"
    cat "${E2E_STDERR:-/dev/null}" 2>/dev/null
    echo "----------------"
  } >&2
  exit 1
}

# e2e_wait_for <text> [seconds=10]: until the text (fixed string) is on the screen.
e2e_wait_for() {
  local text=$1 tries=$((${2:-10} * 10))
  while ((tries-- > 0)); do
    e2e_screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  e2e_fail "timed out waiting for '$text'"
}

# e2e_wait_gone <text> [seconds=10]: until the text is no longer on the screen.
e2e_wait_gone() {
  local text=$1 tries=$((${2:-10} * 10))
  while ((tries-- > 0)); do
    e2e_screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  e2e_fail "timed out waiting for '$text' to go"
}

e2e_assert_contains() {
  e2e_screen | grep -qF -- "$1" || e2e_fail "screen lacks '$1'"
}

e2e_assert_not_contains() {
  e2e_screen | grep -qF -- "$1" && e2e_fail "screen shows '$1'"
  return 0
}

# e2e_assert_row <n> <extended regex>
e2e_assert_row() {
  local line
  line=$(e2e_row "$1")
  printf '%s\n' "$line" | grep -qE -- "$2" || e2e_fail "row $1 is '$line', expected /$2/"
}

# e2e_wait_exit [seconds=10]: until the program has ended; its status in E2E_STATUS.
e2e_wait_exit() {
  local tries=$((${1:-10} * 10)) dead
  while ((tries-- > 0)); do
    dead=$(_e2e_tmux display -p -t "$E2E_TARGET" '#{pane_dead} #{pane_dead_status}' 2>/dev/null)
    if [ "${dead%% *}" = 1 ]; then
      E2E_STATUS=${dead#* }
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the program did not end"
}

# e2e_assert_exit <status> [seconds=10]
e2e_assert_exit() {
  e2e_wait_exit "${2:-10}"
  [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
}
