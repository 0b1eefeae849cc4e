#!/usr/bin/env bash
# Makes docs/screenshot.png: the editor's real window with a small project made in it as a user would.
# Generates the media with ffmpeg (two videos, a tune and a subtitle file), starts build/app/ornik with a
# home of its own on a virtual X server (1600 x 900), and drives it with xdotool: import, place, cut,
# a transition, a trim, a title, subtitles, music and a save; then grabs the window. The places it clicks
# are those of the window at that size. Needs xvfb-run, xdotool and ffmpeg. Usage: make_screenshot.sh [output.png]; ORNIK_SHOT_STEPS=<folder> keeps a picture of each step.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
build="${ORNIK_BUILD_DIR:-$root/build}"

if [ -z "${ORNIK_SHOT_INSIDE:-}" ]; then
  bash "$root/scripts/build.sh" --target ornik >/dev/null
  ORNIK_SHOT_INSIDE=1 exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "$out"
fi

work=$(mktemp -d /tmp/ornik-screenshot.XXXXXX)
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
media="$work/Videos"
mkdir -p "$media" "$work/home"

# The media: 8 s each of two generated pictures with their own sound, a 20 s tune and three subtitles.
ffmpeg -v error -y -f lavfi -i "mandelbrot=size=1280x720:rate=30" -f lavfi -i "sine=frequency=220:sample_rate=48000" \
  -t 8 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/Mandelbrot zoom.mp4"
ffmpeg -v error -y -f lavfi -i "gradients=size=1280x720:rate=30:speed=0.02:n=4:seed=7" \
  -f lavfi -i "anoisesrc=color=pink:amplitude=0.05:sample_rate=48000" \
  -t 8 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$media/Colour fields.mp4"
ffmpeg -v error -y -f lavfi \
  -i "aevalsrc=0.2*sin(2*PI*220*t)*exp(-3*mod(t\,0.5))+0.15*sin(2*PI*330*t)*exp(-3*mod(t+0.25\,0.5))+0.05*sin(2*PI*110*t):s=48000:d=20" \
  -ac 2 "$media/Theme tune.wav"
printf '%s\n' 1 '00:00:00,500 --> 00:00:03,000' 'A first video with Ornik' '' \
  2 '00:00:03,500 --> 00:00:07,000' 'Cut, trimmed and crossfaded' '' \
  3 '00:00:08,000 --> 00:00:12,000' 'With a title and music' > "$media/Captions.srt"

step=0
# Waits until two grabs half a second apart are the same picture (at most $1 seconds, 20 when not
# given), then keeps a picture of the step when asked to.
settle() {
  local limit=${1:-20} prev="" cur i
  for ((i = 0; i < limit * 2; i++)); do
    cur=$(ffmpeg -v error -f x11grab -video_size 1600x900 -i "$DISPLAY" -frames:v 1 -f rawvideo - | md5sum)
    [ "$cur" = "$prev" ] && break
    prev=$cur
    sleep 0.5
  done
  step=$((step + 1))
  if [ -n "${ORNIK_SHOT_STEPS:-}" ]; then
    mkdir -p "$ORNIK_SHOT_STEPS"
    ffmpeg -v error -y -f x11grab -video_size 1600x900 -i "$DISPLAY" -frames:v 1 "$ORNIK_SHOT_STEPS/step$step.png"
  fi
}
# The colour at x y as "r g b".
pixel() {
  ffmpeg -v error -f x11grab -video_size 1x1 -i "$DISPLAY+$1,$2" -frames:v 1 -f rawvideo -pix_fmt rgb24 - \
    | od -An -tu1 | xargs
}
# Waits (at most 90 s) until the colour at x y is light, amber (the accent) or dark. The pointer moves
# by a pixel meanwhile, so that a window waiting for an event to draw its next frame gets one.
wait_for() {
  local r g b i
  for ((i = 0; i < 180; i++)); do
    xdotool mousemove_relative -- $((1 - 2 * (i % 2))) 0
    read -r r g b <<<"$(pixel "$1" "$2")"
    case "$3" in
      light) [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] && return 0 ;;
      amber) [ "$r" -gt 200 ] && [ "$g" -gt 130 ] && [ "$b" -lt 100 ] && return 0 ;;
      dark) [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && return 0 ;;
    esac
    sleep 0.5
  done
  echo "timed out waiting for $3 at $1 $2" >&2
  return 1
}
click() { xdotool mousemove "$1" "$2" click 1; }
drag() { # x0 y0 x1 y1, in small steps as a hand moves
  local i
  xdotool mousemove "$1" "$2" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.15
  done
  sleep 0.3
  xdotool mouseup 1
}
# Types a path into the file dialog once it shows (its name field white) and accepts it.
choose() { wait_for 788 562 light; sleep 0.5; xdotool type --delay 15 "$1"; xdotool key Return; }

HOME="$work/home" XDG_CONFIG_HOME="" XDG_DATA_HOME="" XDG_CACHE_HOME="" "$build/app/ornik" >"$work/ornik.log" 2>&1 &
app_pid=$!
# The main window is the largest of the program's top-level windows; once shown, it is made to fill
# the screen, and the layout chooser of a first start shows over it.
window=""
for _ in $(seq 1 180); do
  for w in $(xdotool search --onlyvisible --pid "$app_pid" --name '^Quorbel Ornik$' 2>/dev/null); do
    if xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1280x800'; then window=$w; fi
  done
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the main window did not appear" >&2; cat "$work/ornik.log" >&2; exit 1; }
sleep 2
xdotool windowmove "$window" 0 0 windowsize "$window" 1600 900
settle 30

wait_for 1040 656 amber             # the layout chooser: Continue (YouTube video, 1080p)
sleep 1
click 1073 666
wait_for 1040 656 dark
settle
# Media: Import, one file at a time, so that the cards come in this order.
for file in "Mandelbrot zoom.mp4" "Colour fields.mp4" "Theme tune.wav"; do
  click 355 75
  choose "$media/$file"
  settle 30
done
click 121 141                       # a click on a card adds its clip to the timeline
settle
click 248 141
settle 30
click 324 527                       # the playhead to 3.6 s on the ruler, then S cuts there
xdotool key s
settle
click 32 282                        # Transitions: Wipe Right onto the overlap of the two files
settle
drag 120 385 536 606
settle
click 714 606                       # the last clip, its end trimmed by a second
settle
drag 935 606 886 606
settle
click 32 132                        # Text: a title at the playhead
settle
click 229 124
xdotool type --delay 15 'A first video'
click 131 163
settle
click 140 347                       # Text: Import subtitle file
choose "$media/Captions.srt"
settle
click 145 527                       # Media: the tune, at the start
click 32 72
settle
click 121 238
settle 30
xdotool key ctrl+s                  # saved, so the window shows the project's name
choose "$work/First video.ornik"
settle 30
sleep 6                             # the notice of the save goes
click 444 527                       # the playhead to 6 s, the second part of the cut clip selected
settle
click 419 668
settle 30
click 1213 72                       # its general properties
settle
xdotool mousemove 1590 890
settle 30

ffmpeg -v error -y -f x11grab -video_size 1600x900 -i "$DISPLAY" -frames:v 1 "$out"
echo "wrote $out"
