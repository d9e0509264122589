# shellcheck shell=bash
# Shared by the sound benchmarks (sourced after session.sh, not run): the game on SDL's disk
# audio driver, writing into a named pipe as into a sound card.
#
#   StartWithSoundCard GAME   after StartDisplay: the game with the preloaded libstakblok-sound-card.so
#                             (built in GAME's build folder) making the driver write as a sound
#                             card does, at the real rate; the card's events go to
#                             $folder/sound.log, the game's timing log to $folder/timing.log.
#                             RECORD=FOLDER keeps there what the device played, one file of
#                             32-bit floats (48 kHz, mono) for each opening, opening-N.f32.
#   Press DELAY NAME...       key presses (xdotool names) DELAY ms apart, through the X
#                             server's input path into the focused window
#   PressDowns DELAY COUNT    COUNT presses of Down, DELAY ms apart
#   MonotonicMicros           the system's monotonic clock in microseconds, as in both logs
# shellcheck disable=SC2154 # $display, $folder and $pids come from session.sh

Press() {
  local delay=$1
  shift
  DISPLAY=":$display" xdotool search --name '^Stakblok$' windowfocus --sync %1 \
    key --delay "$delay" "$@" 2>>"$folder/xdotool.log"
}

PressDowns() {
  local downs=() i
  for ((i = 0; i < $2; i++)); do
    downs+=(Down)
  done
  Press "$1" "${downs[@]}"
}

MonotonicMicros() {
  python3 -c 'import time; print(time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000)'
}

StartWithSoundCard() {
  local game card record
  game=$1
  card=$(realpath "$(dirname "$game")/../../bench/libstakblok-sound-card.so")
  record=${RECORD:+$(realpath -m "$RECORD")}
  mkfifo "$folder/audio.pipe"
  if [ -n "$record" ]; then
    mkdir -p "$record"
  fi
  # The driver opens the pipe anew at every opening of the device: a reader for each.
  (
    trap 'kill "$reader" 2>/dev/null; exit' TERM
    for ((opening = 1; ; opening++)); do
      cat "$folder/audio.pipe" >"${record:-/dev/null}${record:+/opening-$opening.f32}" &
      reader=$!
      wait "$reader"
    done
  ) &
  pids+=("$!")
  touch "$folder/sound.log" "$folder/timing.log"
  STAKBLOK_TIMING_LOG=$folder/timing.log SDL_DISKAUDIOFILE=$folder/audio.pipe \
    STAKBLOK_CARD_LOG=$folder/sound.log LD_PRELOAD=$card SDL_DISKAUDIODELAY=0 AUDIO=disk \
    StartProgram "$game"
}
