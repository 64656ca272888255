#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
set -euo pipefail

# chromium only for the test that opens the report page; pdlog never needs it.
# clang and its runtime (libFuzzer, the sanitizers) for the fuzz targets.
# universal-ctags for the include-use check.
packages=(cmake ninja-build g++ make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
          tmux pkg-config hamradio-files libhamlib-dev libhamlib-utils chromium clang
          libclang-rt-14-dev strace python3 libasound2-dev alsa-utils sox espeak-ng cwdaemon
          libcurl4-openssl-dev nats-server libnats-dev libxml2-utils universal-ctags)
missing=()
# The ADIF reader test needs npm; a machine that has Node.js from elsewhere keeps it.
command -v npm >/dev/null 2>&1 || packages+=(npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
