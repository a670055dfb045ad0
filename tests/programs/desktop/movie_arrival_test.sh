#!/usr/bin/env bash
# A movie that comes over HTTP, slowly, into a player with its controller in a real window: while the movie is paused
# and still arriving, the controller's band of what has arrived grows on the screen. Six seconds of movie take some
# five to arrive.
#
#     movie_arrival_test.sh program
source "$(dirname "$0")/desktop.sh"

gst-launch-1.0 -e -q concat name=c ! videoconvert ! jpegenc ! qtmux faststart=true ! filesink location="$work/movie.mov" \
    videotestsrc pattern=red num-buffers=90 ! video/x-raw,width=160,height=120,framerate=30/1 ! c. \
    videotestsrc pattern=blue num-buffers=90 ! video/x-raw,width=160,height=120,framerate=30/1 ! c. \
    >/dev/null 2>&1 || { echo "no movie made"; exit 1; }
/usr/bin/python3 tests/programs/media/slow_movie_server.py "$work/movie.mov" "$work/port" &
pids+=($!)
wait_until test -s "$work/port" || { echo "the server did not start"; exit 1; }

cat >"$work/arrival.kiv" <<STACK
script "Movie Arrival"
on preOpenStack
   set the title of me to "Movie Arrival"
   set the rect of me to 200,150,520,450
end preOpenStack
on openStack
   create player "Movie"
   set the lockLocation of player "Movie" to true
   set the rect of player "Movie" to 20,20,300,200
   set the showController of player "Movie" to true
   set the filename of player "Movie" to "http://127.0.0.1:$(cat "$work/port")/movie.mov"
   write "prepared" & return to stderr
end openStack
STACK

# The band runs along the middle of the controller, 12 pixels above the player's bottom edge and its border: how
# many pixels of that row have the band's colour.
arrived() {
    screenshot "$window" -crop "280x1+20+184" +repage "$work/band.png" 2>/dev/null || return 1
    convert "$work/band.png" -alpha off -fill black +opaque "rgb(62,62,62)" -fill white -opaque "rgb(62,62,62)" \
        -format "%[fx:int(mean*w+0.5)]" info: 2>/dev/null
}
grown_beyond() {
    local now
    now=$(arrived) && ((now > $1))
}

start_desktop
start_stack "$work/arrival.kiv"
wait_for_window "Movie Arrival" || finish
wait_for_line prepared
wait_until grown_beyond 0 || { fail "the controller shows nothing of the movie arriving"; finish; }
first=$(arrived) || { fail "no screenshot of the controller"; finish; }
wait_until grown_beyond "$first" || fail "the controller's band stays at $first pixels while the movie arrives"
finish
