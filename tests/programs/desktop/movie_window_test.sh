#!/usr/bin/env bash
# A movie in a real window: its first second is red and its second blue, so the middle of the player turns from red
# to blue as it plays, and the stack hears "playStopped" at the end.
#
#     movie_window_test.sh program
source "$(dirname "$0")/desktop.sh"

movie=$work/colours.mov
gst-launch-1.0 -e -q concat name=c ! videoconvert ! jpegenc ! qtmux name=m ! filesink location="$movie" \
    videotestsrc pattern=red num-buffers=30 ! video/x-raw,width=160,height=120,framerate=30/1 ! c. \
    videotestsrc pattern=blue num-buffers=30 ! video/x-raw,width=160,height=120,framerate=30/1 ! c. \
    audiotestsrc num-buffers=86 ! audioconvert ! avenc_aac ! m. >/dev/null 2>&1 || { echo "no movie made"; exit 1; }

cat >"$work/movie.kiv" <<STACK
script "Movie Window"
on preOpenStack
   set the title of me to "Movie Window"
   set the rect of me to 200,150,520,450
end preOpenStack
on openStack
   create player "Movie"
   set the rect of player "Movie" to 80,90,240,210
   set the lockLocation of player "Movie" to true
   set the filename of player "Movie" to "$movie"
   send "startMovie" to me in 500 milliseconds
end openStack
on startMovie
   start player "Movie"
end startMovie
on playStopped
   write "stopped" & return to stderr
end playStopped
STACK

# The player's middle is at 160,150 of the card, whose inside starts at 200,150 on the screen.
middle() {
    screenshot root -crop "1x1+360+300" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[fx:p{0,0}.r>0.8&&p{0,0}.b<0.3?1:0]%[fx:p{0,0}.b>0.8&&p{0,0}.r<0.3?1:0]" info: 2>/dev/null
}
is_red() {
    [[ $(middle) == 10 ]]
}
is_blue() {
    [[ $(middle) == 01 ]]
}

start_desktop
start_stack "$work/movie.kiv"
wait_for_window "Movie Window" || finish
wait_until is_red || fail "the movie's first frame is not shown"
wait_until is_blue || fail "the movie did not play on to its blue second"
wait_for_line stopped
finish
