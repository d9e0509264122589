# shellcheck shell=bash
# Shared by the desktop benchmarks (sourced, not run): an X server of their own and the program
# in a fresh temporary folder, both ended and removed when the benchmark exits.
#
#   StartDisplay                 Xvfb (1280 x 1024, no GPU) on a free display; sets $display,
#                                $xvfb (its process id) and $folder (the temporary folder)
#   StartProgram PROGRAM [ARGS]  the program in $folder with SDL's dummy audio driver (AUDIO=name
#                                picks another); sets $subject
#   SendKeys NAME...             key presses (xdotool names) to the program's window
#   TypeEvery100ms COUNT NAME... COUNT presses, 100 ms apart, cycling through the names, through
#                                the X server's input path (XTEST) into the focused window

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

StartDisplay() {
  display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  folder=$(mktemp -d)
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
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
  (cd "$folder" && DISPLAY=":$display" SDL_AUDIODRIVER="${AUDIO:-dummy}" exec "$program" "$@" \
    >"$folder/out.log" 2>&1) &
  subject=$!
  pids+=("$subject")
}

SendKeys() {
  DISPLAY=":$display" xdotool search --name '^Stakblok$' key --window %1 "$@"
}

TypeEvery100ms() {
  local count=$1 names=() i
  shift
  for ((i = 0; i < count; i++)); do
    names+=("${@:i % $# + 1:1}")
  done
  DISPLAY=":$display" xdotool search --name '^Stakblok$' windowfocus --sync %1 \
    key --delay 100 "${names[@]}" 2>>"$folder/xdotool.log"
}
