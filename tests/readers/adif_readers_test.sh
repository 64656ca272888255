#!/usr/bin/env bash
# The 2010 contest's .ADI fixture read by two ADIF readers from npm,
# installed here into a folder of the build tree (never the system). Without
# the registry the test is skipped (status 77) and says so.
#   bash adif_readers_test.sh <source dir> <folder for the readers>
set -u
src=$1
modules=$(mkdir -p "$2" && cd "$2" && pwd)
command -v node >/dev/null && command -v npm >/dev/null ||
  { echo "SKIPPED: node and npm are needed (Debian npm, tools/install-deps.sh)"; exit 77; }
if [ ! -f "$modules/node_modules/tcadif/package.json" ] || [ ! -f "$modules/node_modules/adif-parser-ts/package.json" ]; then
  mkdir -p "$modules"
  if ! timeout 180 npm install --prefix "$modules" --no-audit --no-fund --no-save --loglevel=error \
      adif-parser-ts@0.7.7 tcadif@2.4.0 >"$modules/install.log" 2>&1; then
    echo "SKIPPED: the npm registry cannot be reached; the readers are not installed ($modules/install.log)"
    exit 77
  fi
fi
node "$src/tests/readers/read_adif.js" "$src/tests/fixtures/export/entry2010.ADI" "$modules/node_modules"
