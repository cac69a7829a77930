# Shared by the tests on Wayland: a Weston compositor of their own (its own
# socket and XDG_RUNTIME_DIR) and screenshots taken by the compositor itself,
# since a Wayland client can't read the screen. Source it after lib.sh.

for tool in weston weston-screenshooter weston-info; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

runtime="$work/runtime"
mkdir -m 700 "$runtime"
socket="orvane-wayland-$$"

# Starts Weston with the given backend and outputs of 800 x 600, and waits
# for its socket. The debug protocol is what lets the screenshooter in.
#   start_weston BACKEND [VAR=value ...] [-- weston arguments]
start_weston() {
  local backend="$1"
  shift
  local settings=()
  while [[ $# -gt 0 && "$1" != -- ]]; do settings+=("$1"); shift; done
  [[ "${1:-}" == -- ]] && shift
  env "${settings[@]}" XDG_RUNTIME_DIR="$runtime" weston --backend="$backend" --socket="$socket" --width=800 \
    --height=600 --use-pixman --idle-time=0 --debug "$@" >"$work/weston.log" 2>&1 &
  weston_pid=$!
  pids+=("$weston_pid")
  for _ in $(seq 100); do
    [[ -S "$runtime/$socket" ]] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}
stop_weston() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -f "$runtime/$socket" "$runtime/$socket.lock"
}
wayland() { env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" "$@"; }

# The game on SDL's Wayland video alone, with no X11 to fall back on.
#   start_wayland_game NAME [VAR=value ...] [-- game arguments]
start_wayland_game() {
  local name="$1"
  shift
  start_game "$name" SDL_VIDEODRIVER=wayland DISPLAY= XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    SDL_AUDIODRIVER=dummy "$@"
}

# The compositor's screenshot of all its outputs side by side:
# weston-screenshooter writes into the directory it runs in.
shoot() {
  local taken="$work/taken"
  rm -rf "$taken"
  mkdir "$taken"
  (cd "$taken" && wayland weston-screenshooter) || fail "weston-screenshooter failed"
  mv "$taken"/*.png "$shots/$1.png"
}
