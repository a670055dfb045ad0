#!/usr/bin/env bash
# A movie that comes over HTTP, slowly: while it arrives the player's status is "loading" and its loadedTime grows
# towards the duration; once all of it is there, the status is "paused" and the loadedTime is the duration. A movie
# from a file is read where it lies, and has no loaded time.
#
#     movie_download_test.sh program
set -u
program=$(realpath "$1")
scratch=$(mktemp -d)
server=
trap '[[ -n $server ]] && kill "$server"; rm -rf "$scratch"' EXIT

# Two seconds of video with its header first, as a movie served for playing as it comes has it.
gst-launch-1.0 -e -q concat name=c ! videoconvert ! jpegenc ! qtmux faststart=true ! filesink location="$scratch/movie.mov" \
    videotestsrc pattern=red num-buffers=30 ! video/x-raw,width=160,height=120,framerate=30/1 ! c. \
    videotestsrc pattern=blue num-buffers=30 ! video/x-raw,width=160,height=120,framerate=30/1 ! c. \
    >/dev/null 2>&1 || { echo "no movie made"; exit 1; }
/usr/bin/python3 "$(dirname "$0")/slow_movie_server.py" "$scratch/movie.mov" "$scratch/port" &
server=$!
for _ in $(seq 100); do [[ -s $scratch/port ]] && break; sleep 0.1; done
[[ -s $scratch/port ]] || { echo "the server did not start"; exit 1; }

cat >"$scratch/download.kiv" <<STACK
script "MovieDownload"
on startUp
   create stack "Download"
   go stack "Download"
   create player "Movie"
   set the filename of player "Movie" to "http://127.0.0.1:$(cat "$scratch/port")/movie.mov"
   if the result is not empty then write "load: " & the result & return to stderr
   put 0 into tLast
   put the milliseconds into tStart
   repeat until the status of player "Movie" is not "loading" or the milliseconds - tStart > 30000
      put the loadedTime of player "Movie" into tLoaded
      if tLoaded < tLast then write "the loaded time went back from " & tLast & " to " & tLoaded & return to stderr
      if tLoaded > 0 and tLoaded < the duration of player "Movie" then put true into tSawPart
      put tLoaded into tLast
      wait 20 milliseconds with messages
   end repeat
   if not tSawPart then write "never loading part of the movie" & return to stderr
   write "after: " & the status of player "Movie" & "," & \
         (the loadedTime of player "Movie" = the duration of player "Movie") & return to stdout
   set the filename of player "Movie" to "$scratch/movie.mov"
   write "file: " & the status of player "Movie" & "," & the loadedTime of player "Movie" & return to stdout
   quit 0
end startUp
STACK

output=$("$program" -ui "$scratch/download.kiv" 2>"$scratch/errors")
failures=0
[[ -s $scratch/errors ]] && { cat "$scratch/errors" >&2; failures=1; }
[[ $output == $'after: paused,true\nfile: paused,0' ]] || { echo "the program wrote: $output" >&2; failures=1; }
((failures == 0))
