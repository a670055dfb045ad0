#!/usr/bin/env bash
# A camera's preview in a real window: the test pattern shows at the control's rectangle, over the card, and goes
# when the control is deleted; a click on the play button of a player's controller plays its movie, and one on its
# volume button opens the volume popup in a window of its own, where a click sets the loudness.
#
#     camera_window_test.sh program
source "$(dirname "$0")/desktop.sh"
export VEXEL_CAMERA_SOURCE=test

movie=$work/red.mov
gst-launch-1.0 -e -q videotestsrc pattern=red num-buffers=30 ! video/x-raw,width=160,height=120,framerate=30/1 ! \
    videoconvert ! jpegenc ! qtmux ! filesink location="$movie" >/dev/null 2>&1 || { echo "no movie made"; exit 1; }

cat >"$work/camera.kiv" <<STACK
script "Camera Window"
on preOpenStack
   set the title of me to "Camera Window"
   set the rect of me to 200,150,600,450
end preOpenStack
on openStack
   create player "Movie"
   set the showBorder of player "Movie" to false
   set the lockLocation of player "Movie" to true
   set the showController of player "Movie" to true
   set the rect of player "Movie" to 220,20,380,166
   set the filename of player "Movie" to "$movie"
   cameraControlCreate "front door"
   cameraControlSet "front door", "rect", "20,20,180,140"
   write "ready" & return to stderr
   watchLoudness
end openStack
on watchLoudness
   global gLoudness
   if the playLoudness of player "Movie" is not gLoudness then
      put the playLoudness of player "Movie" into gLoudness
      write "loudness" && gLoudness & return to stderr
   end if
   send "watchLoudness" to me in 50 milliseconds
end watchLoudness
on playStarted
   write "started" & return to stderr
end playStarted
on playStopped
   write "stopped" & return to stderr
   send "deleteCamera" to me in 10 milliseconds
end playStopped
on deleteCamera
   cameraControlDelete "front door"
   write "deleted" & return to stderr
end deleteCamera
STACK

pixel() {
    pixel_of "$window" "$1" "$2"
}
# The test pattern's bars: white, then yellow, at the left, and blue at the right of its upper part.
is_yellow() {
    [[ $(pixel 55 40) =~ ^#[B-F][0-9A-F][B-F][0-9A-F][0-3][0-9A-F]$ ]]
}
is_blue() {
    [[ $(pixel 175 40) =~ ^#[0-3][0-9A-F][0-3][0-9A-F][B-F][0-9A-F]$ ]]
}
screen_pixel() {
    pixel_of root "$1" "$2"
}
popup_shows() {
    [[ $(screen_pixel 421 215) == "#222222" ]]
}
is_white() {
    [[ $(pixel 55 40) == "#FFFFFF" ]]
}

start_desktop
start_stack "$work/camera.kiv"
wait_for_window "Camera Window" || finish
wait_for_line ready
wait_until is_yellow || fail "the preview is not shown: $(pixel 55 40)"
is_blue || fail "the preview's right side is $(pixel 175 40)"
[[ -n ${CAMERA_WINDOW_PICTURE:-} ]] && screenshot "$window" "$CAMERA_WINDOW_PICTURE"
# The play button is the second of the bar, which stands along the player's bottom 26 pixels.
xdotool mousemove --window "$window" 258 153 click 1
wait_for_line started
wait_for_line stopped
wait_for_line deleted
wait_until is_white || fail "the preview stays after its control is deleted: $(pixel 55 40)"
wait_for_line "loudness 100"
xdotool mousemove --window "$window" 233 153 click 1
# The popup, 26 by 80, stands 107 pixels above the player's bottom, in a window of its own: the card is at 200,150 on
# the screen. Its middle is half the loudness.
wait_until popup_shows || fail "no volume popup: $(screen_pixel 421 215)"
xdotool mousemove --window "$window" 233 99 click 1
wait_for_line "loudness 50"
finish
