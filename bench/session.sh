# shellcheck shell=bash
# Shared by the desktop benchmarks (sourced, not run): an X server of their own and the program
# in a fresh temporary folder, both ended and removed when the benchmark exits.
#
#   StartDisplay                 Xvfb (SCREEN, default 1280x1024, no GPU) on a free display, or
#                                the display BENCH_DISPLAY names (":0", say), which is left
#                                running; sets $display, $xvfb (the server's process id, empty
#                                when it cannot be found) and $folder (the temporary folder)
#   StartProgram PROGRAM [ARGS]  the program in $folder with SDL's dummy audio driver (AUDIO=name
#                                picks another) and its window's state in $folder/config, not
#                                the player's (a window left fullscreen would open so); sets
#                                $subject
#   SendKeys NAME...             key presses (xdotool names) to the program's window
#   TypeKeys RATE COUNT NAME...  COUNT presses, RATE a second, cycling through the names, through
#                                the X server's input path (XTEST) into the focused window (the
#                                program's when it has one); writes how long the typing took, in
#                                nanoseconds, to $folder/typing.ns

pids=()
EndSession() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do  # the X server last
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [ -n "${folder:-}" ] && [ -z "${KEEP:-}" ]; then
    rm -rf "$folder"
  fi
}
trap EndSession EXIT

# The process listening on a display's socket.
ServerOf() {
  ss -xlpn 2>/dev/null | awk -v socket="/tmp/.X11-unix/X$1" '$5 == socket {
    if (match($0, /pid=[0-9]+/)) print substr($0, RSTART + 4, RLENGTH - 4); exit }'
}

StartDisplay() {
  folder=$(mktemp -d)
  if [ -n "${BENCH_DISPLAY:-}" ]; then
    display=${BENCH_DISPLAY#:}
    display=${display%.*}
    xvfb=$(ServerOf "$display")
    return
  fi
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  # -noreset: a desktop's X server keeps running between programs (its window manager and the
  # rest stay connected). By default Xvfb resets each time its last client leaves, rebuilding its
  # keyboard map, and a program started just then waits some 40 ms for it to connect.
  Xvfb ":$display" -screen 0 "${SCREEN:-1280x1024}x24" -nolisten tcp -noreset \
    >"$folder/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
}

StartProgram() {
  local program
  program=$(realpath "$1")
  shift
  (cd "$folder" && DISPLAY=":$display" SDL_AUDIODRIVER="${AUDIO:-dummy}" \
    XDG_CONFIG_HOME="$folder/config" exec "$program" "$@" >"$folder/out.log" 2>&1) &
  subject=$!
  pids+=("$subject")
}

SendKeys() {
  DISPLAY=":$display" xdotool search --name '^Stakblok$' key --window %1 "$@"
}

TypeKeys() {
  local rate=$1 count=$2 names=() i focus=() started
  shift 2
  for ((i = 0; i < count; i++)); do
    names+=("${@:i % $# + 1:1}")
  done
  if [ -n "${subject:-}" ]; then
    focus=(search --name '^Stakblok$' windowfocus --sync %1)
  fi
  started=$(date +%s%N)
  DISPLAY=":$display" xdotool "${focus[@]}" key --delay $((1000 / rate)) "${names[@]}" \
    2>>"$folder/xdotool.log"
  echo $(($(date +%s%N) - started)) >"$folder/typing.ns"
}
