# Moving through a 30-QSO log in a real terminal: Ctrl-Home, Ctrl-End, PgUp,
# PgDn, Up, Down, Alt-1, Alt-E, the band keys and Ctrl-P, as tmux sends them.
# Usage: core_navigation_test.sh PDLOG SOURCE_DIR
set -u
pdlog=$1
src=$2
source "$src/tests/e2e/lib.sh"

dir="$E2E_TMP/contest"
mkdir -p "$dir"
cp "$src/data/PFXWRLD.DAT" "$dir/"
printf 'F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n0\r\n' >"$dir/TEST.PAR"

# One length-prefixed field of the 61-byte record: length, text, zero fill.
field() {
  local cap=$1 text=$2
  printf "\\x$(printf %02x ${#text})%s" "$text"
  head -c $((cap - ${#text})) /dev/zero
}

# QSOs 1..30: DLkAA on 20 m, 3 points each.
for k in $(seq 1 30); do
  field 4 "$(printf '%4d' "$k")"
  field 6 140626
  field 4 "$(printf '10%02d' "$k")"
  field 3 "20 "
  field 14 "DL${k}AA"
  field 3 59
  field 3 59
  field 4 "$(printf '%03d' "$k")"
  field 6 ""
  field 3 ""
  printf '\x03'
done >"$dir/TEST.LOG"
[ "$(stat -c %s "$dir/TEST.LOG")" = 1830 ] || e2e_fail "prepared log is not 30 records"

# wait_row <screen row> <extended regex> [seconds=5]
wait_row() {
  local tries=$((${3:-5} * 10))
  while ((tries-- > 0)); do
    e2e_row "$1" | grep -qE -- "$2" && return 0
    sleep 0.1
  done
  e2e_assert_row "$1" "$2"
}

# expect_entry <qso> <log-window row>: QSO on that row (its NR column), the
# QSOs around it in number order, and the cursor on that row.
expect_entry() {
  local qso=$1 row=$2 r k
  wait_row $((6 + row)) "^║   $(printf '%4d' "$qso") "
  for r in $(seq 1 11); do
    k=$((qso - row + r))
    ((k >= 1 && k <= 31)) || continue
    e2e_assert_row $((6 + r)) "^║   $(printf '%4d' "$k")( |$)"
  done
  local y
  y=$(e2e_cursor | cut -d' ' -f2)
  [ "$y" = $((5 + row)) ] || e2e_fail "cursor on screen row $((y + 1)), expected $((6 + row))"
}

e2e_start "$dir" "$pdlog" TEST
e2e_wait_for "...any key..."
e2e_keys Space
e2e_wait_for " H E L P "
e2e_keys Escape
e2e_wait_for "GMT OK?"
for _ in 1 2 3 4 5; do
  e2e_screen | grep -qF "GMT OK?" || break
  e2e_keys Enter
  sleep 0.3
done
e2e_wait_gone "GMT OK?"

expect_entry 31 10           # the tail: new line 31 on row 10
e2e_keys C-Home
expect_entry 1 1
e2e_keys C-End
expect_entry 31 11
e2e_keys PPage
expect_entry 20 1
e2e_keys NPage
expect_entry 31 11
e2e_keys Up Up
expect_entry 29 9
e2e_keys Down
expect_entry 30 10

e2e_keys M-1
e2e_wait_for "QSO Nr :"
e2e_type 5
e2e_keys Enter
e2e_wait_gone "JUMP TO"
expect_entry 5 1
e2e_assert_row 7 '^║      5 1005 DL5AA'

# Points of QSO 5 up by one, shown on the line and in the 20 m statistics.
e2e_keys C-p Up Escape
wait_row 10 '20 +30 +0 +91 *$'
e2e_assert_row 7 'DL5AA +20 59  59 005  4 '


# Band of the logged QSO: 20 -> 15 -> 20 -> 40 m, the statistics untouched.
e2e_keys M-F1
wait_row 7 'DL5AA +15 '
e2e_keys M-F2
wait_row 7 'DL5AA +20 '
e2e_keys M-F2
wait_row 7 'DL5AA +40 '
e2e_assert_row 9 '40 +0 +0 +0 *$'
e2e_assert_row 10 '20 +30 +0 +91 *$'

e2e_keys Down
expect_entry 6 2

# The band of new QSOs: Alt-E to the new line, Alt-F1 20 -> 15 m.
e2e_keys M-e
expect_entry 31 11
e2e_keys M-F1
wait_row 17 '^║     31 +15 '
e2e_keys M-F2 M-F2
wait_row 17 '^║     31 +40 '

echo "core_navigation: ok"
