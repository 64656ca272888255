# Real-terminal test helpers: run a program inside a private tmux server at
# exactly 80x25, send it keys, and read its screen.
#
#   source "$src/tests/e2e/lib.sh"
#   e2e_start "$dir" "$pdlog" TEST     # program and arguments, run in $dir
#   e2e_wait_for "LOG WINDOW"          # wait until a text is on the screen
#   e2e_type "CT1ABC"; e2e_keys Enter  # literal text; tmux key names
#   e2e_assert_row 7 '^ *1 +CT1ABC'    # row 1..25 against an extended regex
#   e2e_keys q; e2e_assert_exit 0
#   e2e_open_contest "$dir" "$pdlog" TEST  # e2e_start, then e2e_pass_start_up
#
# Each script gets its own tmux server on a socket in its scratch directory,
# so a user's tmux is never touched; the server, the program and the scratch
# directory go when the script exits. The program runs with TERM set to
# E2E_TERM, or else the best entry found here, and a UTF-8 locale; its
# standard error goes to a file (e2e_stderr), its output also to a raw log
# (e2e_output) for checking what it sent. A shell in the pane runs it and
# records its exit status. On any failed assertion the screen is printed and
# the script exits 1.
#
# E2E_TMUX_SETTINGS, when set, is added to the tmux configuration of the next
# start (e.g. "set -s extended-keys on").
#
# Under the sanitizers, ASAN_OPTIONS and friends reach the program through
# the tmux server's environment, and e2e_assert_exit fails on any sanitizer
# report on standard error.

E2E_TARGET="e2e"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pdlog-e2e.XXXXXX") || exit 1
E2E_SOCKET="$E2E_TMP/tmux.sock"
E2E_STATUS=""
E2E_RUNS=0
E2E_STATUS_FILE=""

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

if ! command -v tmux >/dev/null 2>&1; then
  echo "e2e: tmux is needed for the real-terminal tests" >&2
  exit 1
fi

# The captured screens are UTF-8: bash counts their characters, not bytes.
E2E_LOCALE=$(_e2e_pick_locale)
export LC_ALL=$E2E_LOCALE

_e2e_tmux() { env -u TMUX -u BASH_ENV -u ENV tmux -S "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

# The path made absolute: the program runs in another directory.
e2e_absolute() { printf '%s/%s\n' "$(cd "$(dirname "$1")" 2>/dev/null && pwd)" "$(basename "$1")"; }

# Pid of the program in the pane (the child of the pane's shell), if any.
e2e_program_pid() {
  local pane
  pane=$(_e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}' 2>/dev/null) || return 1
  e2e_child_of "$pane"
}

# e2e_child_of <pid>: the pid of a child of that process, if any.
e2e_child_of() {
  local pane=$1 stat line fields
  [ -n "$pane" ] || return 1
  # From /proc, as procps may be missing: "pid (comm) state ppid ...".
  for stat in /proc/[0-9]*/stat; do
    line=$(cat "$stat" 2>/dev/null) || continue
    read -r -a fields <<<"${line##*) }"
    if [ "${fields[1]:-}" = "$pane" ]; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
      return 0
    fi
  done
  return 1
}

# Ends the tmux server; the program gets its hang-up and is given time to
# finish (it saves its files then), so nothing writes behind our back.
_e2e_stop_server() {
  local pid tries=100
  pid=$(e2e_program_pid)
  _e2e_tmux kill-server >/dev/null 2>&1
  [ -n "$pid" ] || return 0
  while ((tries-- > 0)) && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

e2e_cleanup() {
  [ -S "$E2E_SOCKET" ] && _e2e_stop_server
  e2e_stop_rigctld
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# e2e_start_rigctld [rigctld options]: hamlib's dummy radio (rigctld -m 1) on
# a free localhost port, in E2E_RIGCTLD_PORT (and E2E_RIG_PORT, its pid in
# E2E_RIG_PID) once it answers; stopped by its pid in e2e_stop_rigctld and at
# the end of the script, woken first if a test stopped it.
E2E_RIGCTLD_PID=""
E2E_RIGCTLD_PORT=""
E2E_RIG_PID=""
E2E_RIG_PORT=""
e2e_stop_rigctld() {
  if [ -n "$E2E_RIGCTLD_PID" ]; then
    kill -CONT "$E2E_RIGCTLD_PID" 2>/dev/null
    kill "$E2E_RIGCTLD_PID" 2>/dev/null
    wait "$E2E_RIGCTLD_PID" 2>/dev/null
    E2E_RIGCTLD_PID=""
  fi
}
_e2e_port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
_e2e_rigctld_answers() { rigctl -m 2 -r "127.0.0.1:$E2E_RIGCTLD_PORT" f >/dev/null 2>&1; }
e2e_start_rigctld() {
  local tool try
  for tool in rigctld rigctl; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is needed (Debian libhamlib-utils, tools/install-deps.sh)"
  done
  for _ in 1 2 3 4 5; do
    try=$((20000 + RANDOM % 40000))
    _e2e_port_free "$try" || continue
    rigctld -m 1 "$@" -T 127.0.0.1 -t "$try" >"$E2E_TMP/rigctld.log" 2>&1 &
    E2E_RIGCTLD_PID=$!
    E2E_RIGCTLD_PORT=$try
    E2E_RIG_PID=$E2E_RIGCTLD_PID
    E2E_RIG_PORT=$try
    e2e_poll 5 _e2e_rigctld_answers && return 0
    e2e_stop_rigctld
  done
  E2E_RIGCTLD_PORT=""
  e2e_fail "rigctld did not start on a free port"
}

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

_e2e_new_server() {
  local dir=$1 term=$2 command=$3
  [ -S "$E2E_SOCKET" ] && _e2e_stop_server
  cat >"$E2E_TMP/tmux.conf" <<EOF
set -g default-terminal "$term"
set -g default-shell "$(command -v bash)"
set -g status off
set -g default-size 80x25
set -g remain-on-exit on
set -g history-limit 200
${E2E_TMUX_SETTINGS:-}
EOF
  # The pane waits on a fifo until the output log is attached, so the log
  # holds everything the program sends.
  local gate="$E2E_TMP/gate.$E2E_RUNS"
  mkfifo "$gate"
  _e2e_tmux -u new-session -d -s "$E2E_TARGET" -x 80 -y 25 -c "$dir" \
    "read -r _ <$(printf '%q' "$gate"); $command" ||
    e2e_fail "tmux could not start: $command"
  # window-size manual in the file itself crashes tmux 3.3a at server start.
  _e2e_tmux set -g window-size manual
  _e2e_tmux resize-window -t "$E2E_TARGET" -x 80 -y 25 2>/dev/null
  _e2e_tmux pipe-pane -O -t "$E2E_TARGET" "cat >>$(printf '%q' "$E2E_OUTPUT")"
  echo go >"$gate"
  rm -f "$gate"
}

_e2e_next_run() {
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_STDERR="$E2E_TMP/stderr.$E2E_RUNS"
  E2E_OUTPUT="$E2E_TMP/output.$E2E_RUNS"
  E2E_STATUS_FILE="$E2E_TMP/status.$E2E_RUNS"
  : >"$E2E_STDERR"
  : >"$E2E_OUTPUT"
  rm -f "$E2E_STATUS_FILE"
  E2E_STATUS=""
}

# e2e_start <dir> <command> [args...]: start the command in dir at 80x25.
# A second start ends the first program's session.
e2e_start() {
  local dir=$1
  shift
  local term locale cmd
  term=$(e2e_pick_term)
  locale=$E2E_LOCALE
  printf -v cmd '%q ' "$@"
  _e2e_next_run
  # Not exec'd: the shell reaps the program and keeps its status (tmux 3.3a
  # sometimes never reaps a pane's process).
  _e2e_new_server "$dir" "$term" \
    "env TERM=$term LC_ALL=$locale $cmd 2>$(printf '%q' "$E2E_STDERR"); echo \$? >$(printf '%q' "$E2E_STATUS_FILE")"
}

# e2e_start_shell <dir>: an interactive shell with the prompt "E2E$ ", for
# running a program by typing its command line as a user would.
e2e_start_shell() {
  local term locale
  term=$(e2e_pick_term)
  locale=$E2E_LOCALE
  _e2e_next_run
  E2E_STATUS_FILE=""
  _e2e_new_server "$1" "$term" \
    "env TERM=$term LC_ALL=$locale PS1='E2E\$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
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
e2e_row_escaped() { e2e_screen_escaped | sed -n "${1}p"; }
# e2e_cells <row> <column> <count>: the characters of those cells (1-based).
e2e_cells() {
  local line
  line=$(e2e_row "$1")
  line=$line$(printf '%*s' 80 '')
  printf '%s\n' "${line:$(($2 - 1)):$3}"
}
# "x y visible" of the cursor, 0-based as tmux gives them.
e2e_cursor() { _e2e_tmux display -p -t "$E2E_TARGET" '#{cursor_x} #{cursor_y} #{cursor_flag}'; }
# 1 while the pane shows the alternate screen.
e2e_alternate_on() { _e2e_tmux display -p -t "$E2E_TARGET" '#{alternate_on}'; }
e2e_pane_pid() { _e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}'; }
e2e_stderr() { cat "$E2E_STDERR"; }
e2e_output() { cat "$E2E_OUTPUT"; }
e2e_resize() { _e2e_tmux resize-window -t "$E2E_TARGET" -x "$1" -y "$2"; }
# The last cursor style (DECSCUSR number) the program sent, or nothing.
e2e_last_cursor_style() {
  grep -ao $'\e\\[[0-9] q' "$E2E_OUTPUT" | tail -n 1 | tr -dc '0-9'
}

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

# e2e_poll <seconds> <command...>: until the command succeeds; 1 on timeout,
# or as soon as the program has ended (its screen stays as it is then).
e2e_poll() {
  local tries=$(($1 * 50))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    if [ -n "$E2E_STATUS_FILE" ] && [ -s "$E2E_STATUS_FILE" ]; then
      sleep 0.2
      "$@"
      return
    fi
    sleep 0.02
  done
  return 1
}

# Fixed text on the screen, or not.
e2e_screen_has() { e2e_screen | grep -qF -- "$1"; }
e2e_screen_lacks() { ! e2e_screen | grep -qF -- "$1"; }
_e2e_row_matches() { e2e_row "$1" | grep -qE -- "$2"; }
_e2e_row_escaped_matches() { e2e_row_escaped "$1" | grep -qE -- "$2"; }

# e2e_wait_for <text> [seconds=10]: until the text (fixed string) is on the screen.
e2e_wait_for() {
  e2e_poll "${2:-10}" e2e_screen_has "$1" || e2e_fail "timed out waiting for '$1'"
}

# e2e_wait_gone <text> [seconds=10]: until the text is no longer on the screen.
e2e_wait_gone() {
  e2e_poll "${2:-10}" e2e_screen_lacks "$1" || e2e_fail "timed out waiting for '$1' to go"
}

# e2e_pass_start_up: from the prefix table's load screen to the entry line of
# a contest that has its .PAR: any key, Escape on the help, Enter on the
# clock dialog's time and date.
e2e_pass_start_up() {
  e2e_wait_for "...any key..." 20
  e2e_keys Space
  e2e_wait_for " H E L P "
  e2e_keys Escape
  e2e_wait_for "GMT OK?"
  e2e_keys Enter Enter
  e2e_wait_gone "GMT OK?"
}

# e2e_open_contest <dir> <program> [args...]: start it there and pass the
# start-up.
e2e_open_contest() {
  e2e_start "$@"
  e2e_pass_start_up
}

# e2e_wait_row <n> <extended regex> [seconds=10]: until row n matches.
e2e_wait_row() {
  e2e_poll "${3:-10}" _e2e_row_matches "$1" "$2" ||
    e2e_fail "timed out waiting for row $1 to match /$2/; it is '$(e2e_row "$1")'"
}

# e2e_wait_row_escaped <n> <extended regex> [seconds=10]: the same with colours.
e2e_wait_row_escaped() {
  e2e_poll "${3:-10}" _e2e_row_escaped_matches "$1" "$2" ||
    e2e_fail "timed out waiting for row $1 to match /$2/ with colours; it is '$(e2e_row_escaped "$1" | cat -v)'"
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

# e2e_assert_cells <row> <column> <text>: the cells from there hold the text.
e2e_assert_cells() {
  local got
  got=$(e2e_cells "$1" "$2" "${#3}")
  [ "$got" = "$3" ] || e2e_fail "row $1 column $2: '$got', expected '$3'"
}

_e2e_cells_are() { [ "$(e2e_cells "$1" "$2" "${#3}")" = "$3" ]; }

# e2e_wait_cells <row> <column> <text> [seconds=10]
e2e_wait_cells() {
  e2e_poll "${4:-10}" _e2e_cells_are "$1" "$2" "$3" ||
    e2e_fail "timed out waiting for '$3' at row $1 column $2; it is '$(e2e_cells "$1" "$2" "${#3}")'"
}

# e2e_assert_cursor <column> <row>: 1-based, as the screen rows are counted.
e2e_assert_cursor() {
  local x y
  read -r x y _ <<<"$(e2e_cursor)"
  [ "$((x + 1)) $((y + 1))" = "$1 $2" ] || e2e_fail "cursor at column $((x + 1)) row $((y + 1)), expected $1 $2"
}

# Fails when the program's standard error holds a sanitizer report.
e2e_assert_no_sanitizer_report() {
  if grep -qE 'ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' \
    "$E2E_STDERR" 2>/dev/null; then
    e2e_fail "sanitizer report on standard error"
  fi
}

# e2e_wait_exit [seconds=10]: until the program has ended; its status in E2E_STATUS.
e2e_wait_exit() {
  local tries=$((${1:-10} * 10))
  while ((tries-- > 0)) && ! [ -s "$E2E_STATUS_FILE" ]; do sleep 0.1; done
  [ -s "$E2E_STATUS_FILE" ] || e2e_fail "the program did not end"
  E2E_STATUS=$(tr -dc '0-9' <"$E2E_STATUS_FILE")
}

# e2e_assert_exit <status> [seconds=10]: also fails on a sanitizer report.
e2e_assert_exit() {
  e2e_wait_exit "${2:-10}"
  e2e_assert_no_sanitizer_report
  [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
}

# ---- Runs from the interactive shell of e2e_start_shell, checked as a user
# would see them afterwards ----
E2E_SHELL_RUNS=0

# e2e_shell_run <command line>: clears the screen and types the command line,
# wrapped so that its exit status and the terminal modes before and after it
# are recorded.
e2e_shell_run() {
  E2E_SHELL_RUNS=$((E2E_SHELL_RUNS + 1))
  rm -f "$E2E_TMP/stty.before" "$E2E_TMP/stty.after" "$E2E_TMP/shell.status"
  e2e_keys C-l
  e2e_type "stty -g >$E2E_TMP/stty.before; $1; echo \$? >$E2E_TMP/shell.status; stty -g >$E2E_TMP/stty.after"
  e2e_keys Enter
}

_e2e_shell_ended() { [ -s "$E2E_TMP/stty.after" ]; }

# e2e_shell_status [seconds=10]: waits for the command of e2e_shell_run to end; prints its status.
e2e_shell_status() {
  e2e_poll "${1:-10}" _e2e_shell_ended || e2e_fail "the command did not end"
  tr -dc '0-9' <"$E2E_TMP/shell.status"
}

# e2e_expect_sane_terminal: after e2e_shell_status, the terminal is as the
# shell had it: the same modes, the primary screen, a visible cursor, the
# prompt back.
e2e_expect_sane_terminal() {
  cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.after" ||
    e2e_fail "terminal modes not restored: $(cat "$E2E_TMP/stty.before") / $(cat "$E2E_TMP/stty.after")"
  [ "$(e2e_alternate_on)" = 0 ] || e2e_fail "the alternate screen is still on"
  local flag
  read -r _ _ flag <<<"$(e2e_cursor)"
  [ "$flag" = 1 ] || e2e_fail "the cursor stays hidden"
  _e2e_prompt_back() { e2e_screen | grep -v '^$' | tail -n 1 | grep -q '^E2E\$'; }
  e2e_poll 5 _e2e_prompt_back || e2e_fail "no shell prompt after the command"
}

# e2e_fingerprint <dir>: names, sizes and checksums of the files in dir.
e2e_fingerprint() { (cd "$1" && find . -type f ! -name 'stty.*' -exec md5sum {} + | sort -k 2); }

# e2e_radio <rigctl command...>: ask the radio through rigctl's NET model.
e2e_radio() { rigctl -m 2 -r "127.0.0.1:$E2E_RIGCTLD_PORT" "$@" 2>/dev/null; }
