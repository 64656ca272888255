#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   install-deps.sh run    what building and running pdlog needs (make run)
#   install-deps.sh test   that and what the tests, benchmarks and fuzzers need (the default)
set -euo pipefail

set_name=${1:-test}
case $set_name in
  run | test) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# pdlog itself: the compiler and build tools, the terminal, the radio's
# headers (hamlib is loaded only with --rig), the libraries of the voice,
# feed and shared-log parts, and MASTER.SCP and cty.csv (hamradio-files).
run_packages=(cmake ninja-build g++ make pkg-config libncurses-dev libhamlib-dev hamradio-files
              libasound2-dev libcurl4-openssl-dev libnats-dev)
# The tests: GoogleTest and Google Benchmark, tmux for the real-terminal tests,
# rigctld, cwdaemon and nats-server that they start, the audio and XML tools
# they check with, strace and python3 for the output probe, chromium for the
# report page, clang with its runtime (libFuzzer, the sanitizers) for the fuzz
# targets, and universal-ctags for the include-use check.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux libhamlib-utils cwdaemon
               nats-server alsa-utils sox espeak-ng libxml2-utils strace python3 chromium clang
               libclang-rt-14-dev universal-ctags)

packages=("${run_packages[@]}")
if [ "$set_name" = test ]; then
  packages+=("${test_packages[@]}")
  # The ADIF reader test needs npm; a machine that has Node.js from elsewhere keeps it.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
