# Shared by the real-window tests: a virtual X server of their own, the game
# started from its build directory, screenshots and what a player would read
# off them. Source it after setting $game; it sets up $work and cleans up.

for tool in Xvfb xdotool import convert sox; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/orvane-window.XXXXXX")"
shots="${shots:-$work}"
# The games a test starts keep their settings here, never in the player's own.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$shots"
# Every process a test starts goes in here, so that only those are ended.
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# A command that fails outside any check ends the test under errexit: say
# which, rather than leave a failed test with nothing to read.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" failed with status $?" >&2' ERR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A virtual X server, by default of the game's own size so that the picture is
# shown one to one and screen coordinates are game coordinates; its name is
# left in $display_name. Further arguments go to Xvfb, for example a second
# screen.  start_display NAME [WxHxD [Xvfb arguments]]
start_display() {
  local name="$1" screen="${2:-800x600x24}"
  shift $(($# < 2 ? $# : 2))
  Xvfb -displayfd 3 -screen 0 "$screen" "$@" -noreset -nolisten tcp 3>"$work/$name" >/dev/null 2>"$work/$name.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [[ -s "$work/$name" ]] && break
    sleep 0.05
  done
  [[ -s "$work/$name" ]] || fail "Xvfb did not start: $(cat "$work/$name.log")"
  display_name=":$(head -n1 "$work/$name")"
}

# Starts the game from its build directory, where its bitmaps and sounds are,
# with stdout and stderr in $work/NAME.log; its process id is left in
# $started_pid.  start_game NAME [VAR=value ...] [-- game arguments]
start_game() { start_game_in "$(dirname "$game")" "$game" "$@"; }

# The same, started from DIRECTORY as COMMAND (a path relative to DIRECTORY,
# as a player would type it, or an absolute one).
#   start_game_in DIRECTORY COMMAND NAME [VAR=value ...] [-- game arguments]
start_game_in() {
  local directory="$1" command="$2" name="$3"
  shift 3
  local settings=() arguments=()
  while [[ $# -gt 0 && "$1" != -- ]]; do settings+=("$1"); shift; done
  [[ "${1:-}" == -- ]] && shift
  arguments=("$@")
  (cd "$directory" && exec env SDL_VIDEODRIVER=x11 "${settings[@]}" "$command" "${arguments[@]}") \
    >"$work/$name.log" 2>&1 &
  started_pid=$!
  pids+=("$started_pid")
}

# Waits up to SECONDS for a process to end and checks its exit code.
#   expect_exit PID CODE SECONDS WHAT
expect_exit() {
  local pid="$1" code="$2" seconds="$3" what="$4" status=0
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game is still running $seconds s after $what"
  wait "$pid" || status=$?
  [[ $status -eq $code ]] || fail "the game ended with exit code $status after $what, not $code"
}

shoot() { import -window root "$shots/$1.png"; }
# Mean brightness (0 to 1) of a rectangle of a shot: name, width, height, x, y.
brightness() { convert "$shots/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -colorspace Gray -format '%[fx:mean]' info:; }
# How many pixels of a rectangle are lit at all.
lit_pixels() {
  convert "$shots/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -colorspace Gray -threshold 20% \
    -format '%[fx:mean*w*h]' info:
}
# Pixels of a rectangle inside a white patch at least 5 x 5: a shot's dot
# is one, a star is far smaller.
white_blobs() {
  convert "$shots/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -colorspace Gray -threshold 90% \
    -morphology Erode Square:2 -format '%[fx:mean*w*h]' info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Waits for the first title slide to fill the screen; the shot is NAME.
await_title() {
  local name="$1"
  for _ in $(seq 40); do
    sleep 0.25
    shoot "$name"
    above "$(brightness "$name" 800 600 0 0)" 0.05 && return 0
  done
  fail "no title slide on the screen"
}

# The play field is dark but for the stars and the texts, with the ship's
# 40 x 40 sprite at (400, 540) at the start.
# Every title slide is far brighter, so the play field is waited for by
# sight through the title's 10.6 s, for up to 30 s on a loaded machine.
on_play_field() { above 0.04 "$(brightness "$1" 800 600 0 0)" && above "$(lit_pixels "$1" 40 40 400 540)" 300; }
await_play_field() {
  local name="$1" deadline=$((SECONDS + 30))
  while (( SECONDS < deadline )); do
    shoot "$name"
    on_play_field "$name" && return 0
    sleep 0.25
  done
  fail "the title never gave way to the play field with the ship at (400, 540)"
}

# The play field told by sight alone, dark with the score's text at the top
# left, where the ship's place can't be counted on; WIDTH and HEIGHT are the
# picture's on the screen, 800 x 600 by default. Waited for through the
# title's 10.6 s, for up to 30 s on a loaded machine.
#   await_dark_play_field NAME [WIDTH HEIGHT]
on_dark_play_field() {
  local name="$1" width="${2:-800}" height="${3:-600}"
  above 0.04 "$(brightness "$name" "$width" "$height" 0 0)" &&
    above "$(lit_pixels "$name" $((width / 4)) $((height / 30)) 0 0)" 100
}
await_dark_play_field() {
  local deadline=$((SECONDS + 30))
  while (( SECONDS < deadline )); do
    shoot "$1"
    on_dark_play_field "$@" && return 0
    sleep 0.25
  done
  fail "the title never gave way to the play field"
}

# A small window of another program, away from the score and the ship, to
# take the focus; its process and window are left in $other_pid and $other_id.
# Needs xmessage.
other_window() {
  xmessage -geometry +560+300 "another program" >/dev/null 2>&1 &
  pids+=($!)
  other_pid=$!
  for _ in $(seq 50); do
    other_id="$(xdotool search --name "^xmessage$" 2>/dev/null | head -n1)" && [[ -n "$other_id" ]] && return 0
    sleep 0.1
  done
  fail "the other program's window did not appear"
}

# A key or button held for a fifth of a second, as a player's are: the game
# reads the state once a frame, and a press that comes and goes between two
# reads is never seen.  press key NAME | press button N
press() {
  if [[ "$1" == key ]]; then
    xdotool keydown "$2"; sleep 0.2; xdotool keyup "$2"
  else
    xdotool mousedown "$2"; sleep 0.2; xdotool mouseup "$2"
  fi
}

# Where the game's 800 x 600 picture lies on the screen, for displays of
# another size: the window's place and size, the picture fitted into it with
# its shape kept. Sets $scale, $left and $top.
picture_geometry() {
  local info x y w h
  info="$(xwininfo -name Orvane)" || fail "no window named Orvane"
  x="$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")"
  y="$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")"
  w="$(awk '/Width:/ { print $2 }' <<<"$info")"
  h="$(awk '/Height:/ { print $2 }' <<<"$info")"
  read -r scale left top < <(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" 'BEGIN {
    s = w / 800; if (h / 600 < s) s = h / 600
    printf "%s %d %d\n", s, x + int((w - int(800 * s)) / 2), y + int((h - int(600 * s)) / 2) }')
}
# A rectangle of the game's picture in screen pixels, as ImageMagick's
# geometry: x, y, width, height in game pixels.
screen_rect() {
  awk -v s="$scale" -v l="$left" -v t="$top" -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
    'BEGIN { printf "%dx%d+%d+%d\n", w * s + 0.5, h * s + 0.5, l + x * s + 0.5, t + y * s + 0.5 }'
}
