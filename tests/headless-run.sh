# Shared by the checks that start the real game on SDL's dummy video and audio
# drivers, with no window of its own: start it somewhere, ask it to close the
# way the desktop does, and read what it said. Source it after setting $work;
# every process it starts is in $pids, ended on the way out.

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts GAME from DIRECTORY, with stdout and stderr in $work/NAME.out and
# $work/NAME.err and no settings file but the one in $work/config; its process
# id is left in $started_pid.  start_headless NAME DIRECTORY GAME [VAR=value ...]
start_headless() {
  local name="$1" directory="$2" game="$3"
  shift 3
  mkdir -p "$work/config"
  (cd "$directory" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$@" \
    "$game") >"$work/$name.out" 2>"$work/$name.err" &
  started_pid=$!
  pids+=("$started_pid")
}

# Sends the close request (SIGTERM, as the desktop does) and waits for exit
# code 0; the title slides may run to their end first.  close_headless PID WHAT
close_headless() {
  local pid="$1" what="$2" status=0
  kill -0 "$pid" 2>/dev/null || fail "$what: the game ended before it was asked to"
  kill -TERM "$pid"
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$what: the game did not end within 20 s of SIGTERM"
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || fail "$what: the game ended with $status after SIGTERM"
}

# Fails when a run's stderr names a data file it did not find.  expect_data_found NAME WHAT
expect_data_found() {
  if grep -Ei 'not found|no such|cannot load|missing' "$work/$1.err"; then
    fail "$2: the game did not find all its data"
  fi
}
