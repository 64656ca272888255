#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# The layers, lowest first; a file may include its own layer and those below.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(console model scoring export utility core app)
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

bad=0
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  own=$(rank "$layer")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    r=$(rank "$target")
    if [ "$r" -gt "$own" ]; then
      echo "$file:$line: $layer may not include $target: $text" >&2
      bad=1
    fi
  done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]*/' "$layer"/*.cpp "$layer"/*.h 2>/dev/null || true)
done
[ "$bad" -eq 0 ] && echo "layers: ${layers[*]} (each sees only those to its left): ok"
exit "$bad"
