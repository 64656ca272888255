#!/usr/bin/env bash
# The terminal backend in a real terminal: pdlog_keyecho inside tmux at
# 80x25. Checks the code-page-437 characters and colours as the terminal
# shows them (16 and 8 colours), the key table (tmux's own key sequences and
# those of other terminals, sent as bytes), the cursor shapes, and the
# too-small notice and redraw on resize.
#
#   bash terminal_test.sh <pdlog> <source dir>
# pdlog_keyecho is taken from PDLOG_KEYECHO, or else beside pdlog.
set -u
src=$2
source "$src/tests/e2e/lib.sh"
pdlog=$(e2e_absolute "$1")
keyecho=$(e2e_absolute "${PDLOG_KEYECHO:-$(dirname "$pdlog")/pdlog_keyecho}")
[ -x "$keyecho" ] || e2e_fail "no pdlog_keyecho at $keyecho"

E=$'\e'
count=0

# expect_key <ch> <scan> <what> <send command...>: the command sends one key;
# keyecho must show it as the next key, with these two codes.
expect_key() {
  local ch=$1 scan=$2 what=$3
  shift 3
  "$@"
  count=$((count + 1))
  local tag
  printf -v tag '#%02d KEY ' $((count % 100))
  e2e_poll 10 e2e_screen_has "$tag" || e2e_fail "$what: no key #$count shown"
  local line
  line=$(e2e_screen | grep -F -- "$tag" | tail -n 1)
  [ "$line" = "$tag$ch $scan" ] || e2e_fail "$what: '$line', expected '$tag$ch $scan'"
}

e2e_start "$E2E_TMP" "$keyecho"
e2e_wait_for "READY" 20

# ---- Code page 437 through the Unicode table, and the colours (16) ----
e2e_assert_row 1 '^╔═╗ KEYECHO 1\.2ß$'
e2e_assert_row 2 '^║☺║ ⌂ ░▒▓█ Çüé απ±$'
e2e_assert_row 3 '^╚═╝ RED LIGHTRED BLINK$'
# Yellow (PC 14) on blue (PC 1): bright yellow on ANSI blue.
e2e_wait_row_escaped 1 "^${E}\[93m${E}\[44m╔═╗"
e2e_wait_row_escaped 1 "${E}\[97mKEYECHO"
# Red (PC 4) is ANSI 1, light red (PC 12) its bright form; blink stays blink.
e2e_wait_row_escaped 3 "${E}\[31mRED"
e2e_wait_row_escaped 3 "${E}\[91m LIGHTRED"
e2e_wait_row_escaped 3 "${E}\[5m(${E}\[[0-9;]*m)*${E}\[32m BLINK"

# ---- The key table, as tmux sends the keys (Ctrl-C, Ctrl-Z, Ctrl-S and
# Ctrl-Q are keys too: no signal, no flow control) ----
tmux_key_table() {
  while read -r ch scan key; do
    expect_key "$ch" "$scan" "tmux key $key${1:+ ($1)}" e2e_keys "$key"
  done <<'EOF'
0D 00 Enter
0A 00 C-j
08 00 BSpace
09 00 Tab
0E 00 C-n
10 00 C-p
1B 00 Escape
03 00 C-c
1A 00 C-z
13 00 C-s
11 00 C-q
61 00 a
00 17 M-i
00 17 M-I
00 11 M-w
00 12 M-e
00 2D M-x
00 30 M-b
00 32 M-m
00 78 M-1
00 48 Up
00 50 Down
00 4B Left
00 4D Right
00 47 Home
00 4F End
00 49 PPage
00 51 NPage
00 52 IC
00 53 DC
00 3B F1
00 3C F2
00 3D F3
00 3E F4
00 3F F5
00 40 F6
00 41 F7
00 42 F8
00 43 F9
00 44 F10
00 85 F11
00 86 F12
00 5E C-F1
00 5F C-F2
00 60 C-F3
00 61 C-F4
00 68 M-F1
00 69 M-F2
00 6F M-F8
00 77 C-Home
00 75 C-End
00 84 C-PPage
00 76 C-NPage
EOF
}
tmux_key_table

# Alt typed as Escape and then the letter or digit, in one burst.
expect_key 00 17 "Escape i" e2e_keys Escape i
expect_key 00 12 "Escape E" e2e_keys Escape E
expect_key 00 78 "Escape 1" e2e_keys Escape 1

# ---- Other terminals' forms of the keys, as raw bytes ----
while read -r ch scan what bytes; do
  # shellcheck disable=SC2086
  expect_key "$ch" "$scan" "$what" e2e_bytes $bytes
done <<'EOF'
08 00 BS-byte 08
0A 00 kitty-Ctrl-Enter 1b 5b 31 33 3b 35 75
0A 00 modifyOtherKeys-Ctrl-Enter 1b 5b 32 37 3b 35 3b 31 33 7e
00 3B SS3-F1 1b 4f 50
00 3B rxvt-F1 1b 5b 31 31 7e
00 3B linux-F1 1b 5b 5b 41
00 3F linux-F5 1b 5b 5b 45
00 5E xterm-Ctrl-F1 1b 5b 31 3b 35 50
00 68 xterm-Alt-F1 1b 5b 31 3b 33 50
00 6F xterm-Alt-F8 1b 5b 31 39 3b 33 7e
00 77 xterm-Ctrl-Home 1b 5b 31 3b 35 48
00 75 xterm-Ctrl-End 1b 5b 31 3b 35 46
00 84 Ctrl-PgUp 1b 5b 35 3b 35 7e
00 76 Ctrl-PgDn 1b 5b 36 3b 35 7e
00 47 vt220-Home 1b 5b 31 7e
00 4F vt220-End 1b 5b 34 7e
00 47 rxvt-Home 1b 5b 37 7e
00 48 SS3-Up 1b 4f 41
00 17 Escape-i-together 1b 69
EOF

# An unknown sequence is swallowed whole; bytes above 7Fh are ignored.
expect_key 62 00 "unknown CSI 99~ then b" e2e_bytes 1b 5b 39 39 7e 62
expect_key 63 00 "UTF-8 e-acute then c" e2e_bytes c3 a9 63
expect_key 64 00 "mouse report then d" e2e_bytes 1b 5b 3c 30 3b 31 30 3b 35 4d 64

# ---- Cursor shapes: overwrite underline, insert block, points bar, hidden ----
cursor_style_is() { [ "$(e2e_last_cursor_style)" = "$1" ]; }
cursor_flag_is() { [ "$(e2e_cursor | cut -d' ' -f3)" = "$1" ]; }
for pair in "i 2" "p 5" "o 4"; do
  key=${pair% *}
  style=${pair#* }
  expect_key "$(printf '%02X' "'$key")" 00 "cursor key $key" e2e_keys "$key"
  e2e_poll 5 cursor_style_is "$style" ||
    e2e_fail "cursor key $key: style '$(e2e_last_cursor_style)' sent, expected $style"
  e2e_poll 5 cursor_flag_is 1 || e2e_fail "cursor key $key: the cursor is not visible"
done
expect_key 68 00 "cursor key h" e2e_keys h
e2e_poll 5 cursor_flag_is 0 || e2e_fail "h: the cursor is still visible"
expect_key 6F 00 "cursor key o" e2e_keys o
e2e_poll 5 cursor_flag_is 1 || e2e_fail "o: the cursor stays hidden"

# ---- Too small: a notice only, the program keeps running; then a redraw ----
before=$(e2e_screen)
e2e_resize 70 20
e2e_wait_for "pdlog needs a terminal of at least 80x25 characters"
e2e_assert_not_contains "KEYECHO"
e2e_keys a  # still read while the notice shows
count=$((count + 1))
sleep 0.3
e2e_resize 80 25
e2e_wait_for "KEYECHO 1.2ß"
printf -v tag '#%02d KEY 61 00' $((count % 100))
e2e_wait_for "$tag"
e2e_assert_row 2 '^║☺║ ⌂ ░▒▓█ Çüé απ±$'
e2e_wait_row_escaped 3 "${E}\[91m LIGHTRED"
# Every row but the new key's line is as before.
after=$(e2e_screen)
diff <(printf '%s\n' "$before" | sed -n '1,5p') <(printf '%s\n' "$after" | sed -n '1,5p') >/dev/null ||
  e2e_fail "the screen was not drawn again whole after the resize"

# A larger terminal shows the 80x25 screen at its top left.
e2e_resize 100 30
e2e_wait_row 26 '^$'
e2e_assert_row 1 '^╔═╗ KEYECHO 1\.2ß$'
expect_key 61 00 "key at 100x30" e2e_keys a
e2e_resize 80 25
e2e_wait_row 1 '^╔═╗ KEYECHO 1\.2ß$'

e2e_keys q
e2e_assert_exit 0
[ "$(e2e_alternate_on)" = 0 ] || e2e_fail "keyecho left the terminal in the alternate screen"

# ---- Ctrl+Enter as a key of its own: the terminal is asked for
# modifyOtherKeys and the CSI-u level, and given them back at the end ----
raw=$(e2e_output | cat -v)
[[ $raw == *'^[[?1049h'*'^[[>4;2m^[[>1u'* ]] || e2e_fail "no key-mode request on the alternate screen"
[[ $raw == *'^[[<u^[[>4m'*'^[[?1049l'* ]] || e2e_fail "the key modes not given back before leaving it"
# With tmux's extended keys on, Ctrl+Enter arrives distinctly, and every
# other key of the table as before.
E2E_TMUX_SETTINGS="set -s extended-keys on" e2e_start "$E2E_TMP" "$keyecho"
e2e_wait_for "READY" 20
count=0
expect_key 0A 00 "C-Enter, extended keys" e2e_keys C-Enter
tmux_key_table "extended keys"
expect_key 00 17 "Escape i, extended keys" e2e_keys Escape i
e2e_keys q
e2e_assert_exit 0

# ---- 8 colours: the bright text colours turn into bold ----
E2E_TERM=screen e2e_start "$E2E_TMP" "$keyecho"
e2e_wait_for "READY" 20
e2e_wait_row_escaped 1 "${E}\[1m${E}\[33m${E}\[44m╔═╗"
e2e_wait_row_escaped 3 "${E}\[31mRED${E}\[1m LIGHTRED"
count=0
expect_key 00 77 "Ctrl-Home under TERM=screen" e2e_keys C-Home
expect_key 00 5E "Ctrl-F1 under TERM=screen" e2e_keys C-F1
e2e_keys q
e2e_assert_exit 0

echo "terminal_test: ok"
