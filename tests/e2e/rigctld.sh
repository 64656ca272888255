# rigctld for the real-terminal tests: hamlib's dummy radio (`rigctld -m 1`)
# on a free localhost port, stopped by its pid.
#
#   source "$src/tests/e2e/rigctld.sh"
#   trap 'stop_rigctld; e2e_cleanup' EXIT
#   start_rigctld || e2e_fail "rigctld did not start on a free port"
#   radio F 14000000                  # rigctl on it; $port is its port
rigctld_pid=""
port=""
stop_rigctld() {
  if [ -n "$rigctld_pid" ]; then
    kill "$rigctld_pid" 2>/dev/null
    wait "$rigctld_pid" 2>/dev/null
    rigctld_pid=""
  fi
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
radio() { rigctl -m 2 -r "127.0.0.1:$port" "$@" 2>/dev/null; }
radio_answers() { radio f >/dev/null; }

start_rigctld() {
  local try
  for _ in 1 2 3 4 5; do
    try=$((20000 + RANDOM % 40000))
    port_free "$try" || continue
    rigctld -m 1 -T 127.0.0.1 -t "$try" >"$E2E_TMP/rigctld.log" 2>&1 &
    rigctld_pid=$!
    port=$try
    e2e_poll 5 radio_answers && return 0
    stop_rigctld
    port=""
  done
  return 1
}
