#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or
# when a layer that never draws (model, scoring, export, radio, net) includes
# a header of console/ that draws or reads keys.
# The layers, lowest first; a file may include its own layer and those below.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(console model scoring export radio net ui core app)
# radio and net share a rank: side by side, neither may include the other.
rank() {
  case "$1" in
    console) echo 0 ;; model) echo 1 ;; scoring) echo 2 ;; export) echo 3 ;;
    radio | net) echo 4 ;; ui) echo 5 ;; core) echo 6 ;; app) echo 7 ;;
    *) echo -1 ;;
  esac
}

bad=0
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  own=$(rank "$layer")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    r=$(rank "$target")
    if [ "$r" -gt "$own" ] || { [ "$r" -eq "$own" ] && [ "$target" != "$layer" ]; }; then
      echo "$file:$line: $layer may not include $target: $text" >&2
      bad=1
    fi
  done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]*/' "$layer"/*.cpp "$layer"/*.h 2>/dev/null || true)
done
# console/'s headers by role: those that draw or read keys, and the rest
# (files, text, the clock, the program's end). Each header is one or the other.
drawing=(screen.h windows.h input.h keys.h key_decoder.h renderer.h backend.h headless.h
  terminal_curses.h)
plain=(cp437.h dynamic_library.h files.h program_end.h system_clock.h text.h)
for header in console/*.h; do
  name=${header#console/}
  if [[ " ${drawing[*]} ${plain[*]} " != *" $name "* ]]; then
    echo "$header: new console header: list it in $0 as drawing or plain" >&2
    bad=1
  fi
done
for layer in model scoring export radio net; do
  [ -d "$layer" ] || continue
  while IFS=: read -r file line text; do
    name=$(sed -E 's/.*#include "console\/([^"]+)".*/\1/' <<<"$text")
    if [[ " ${drawing[*]} " == *" $name "* ]]; then
      echo "$file:$line: $layer never draws or reads keys, so may not include console/$name" >&2
      bad=1
    fi
  done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"console/' "$layer"/*.cpp "$layer"/*.h 2>/dev/null || true)
done

[ "$bad" -eq 0 ] && echo "layers: console model scoring export {radio net} ui core app (each sees only those to its left); model scoring export radio net draw nothing: ok"
exit "$bad"
