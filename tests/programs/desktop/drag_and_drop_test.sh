#!/usr/bin/env bash
# Drag and drop between two of the program's windows, where the messages come in order and the data arrives, and a
# field takes dropped text by itself unless its script handles the drop, text that moves from one field to another;
# a drag that ends where nothing takes it; then drags to another program and from it.
#
#     drag_and_drop_test.sh program
source "$(dirname "$0")/desktop.sh"

# drag WINDOW X Y TO-WINDOW X Y [COMMAND]: presses in one window, moves in steps to the other, runs COMMAND there and
# lets go.
drag() {
    xdotool mousemove --window "$1" "$2" "$3" mousedown 1
    sleep 0.2
    local step
    for step in 5 10 15 20; do
        xdotool mousemove --window "$1" $(($2 + step)) "$3"
        sleep 0.1
    done
    for step in 0 5 10; do
        xdotool mousemove --window "$4" $(($5 + step)) "$6"
        sleep 0.2
    done
    "${@:7}"
    xdotool mouseup 1
}

# The colour of the screen's pixel at this distance from the mouse, as ImageMagick names it.
colour_near_mouse() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    screenshot root "$work/screen.png"
    convert "$work/screen.png" -crop "1x1+$((X + $1))+$((Y + $2))" -format '%[pixel:p{0,0}]' info:
}

# The picture of the drag is shown with its top left corner at the mouse; it is looked at until it shows the drag's
# picture, which a busy machine may draw a while after the mouse has moved.
shows_drag_picture() {
    picture_colour=$(colour_near_mouse 8 6)
    [[ $picture_colour == lime || $picture_colour == "srgb(0,255,0)" ]]
}
check_drag_picture() {
    wait_until shows_drag_picture
}

# Takes the drag off the windows, to where nothing takes it.
leave_for_the_desktop() {
    local step
    for step in 0 20 40; do
        xdotool mousemove $((900 + step)) 700
        sleep 0.2
    done
}

convert -size 40x30 xc:lime "$work/lime.png"
export DRAG_PICTURE=$work/lime.png

start_desktop
start_stack tests/programs/desktop/stacks/drag_source.kiv tests/programs/desktop/stacks/drop_target.kiv \
    tests/programs/desktop/stacks/sealed_target.kiv
wait_for_window "Drag source" || finish
source_window=$window
wait_for_window "Drop target" || finish
target_window=$window
wait_for_window "Sealed target" || finish
sealed_window=$window
wait_for_line "source open"
wait_for_line "target open"
wait_for_line "sealed open"

checked=$(grep -c '' "$log")
drag "$source_window" 60 40 "$target_window" 80 50
expect_events "dragStart handle" "dragEnter well true" "dragMove well" "dragDrop well dragged words" "files " \
    "dragEnd handle copy"

checked=$(grep -c '' "$log")
drag "$source_window" 60 40 "$target_window" 40 120
expect_events "dragStart handle" "dragDrop drop char 1 to 0 of field 1" "text dragged words" "dragEnd handle move"

# Text dragged from a field moves into the other.
xdotool mousemove --window "$source_window" 35 112 click --repeat 2 --delay 80 1
sleep 0.5
checked=$(grep -c '' "$log")
drag "$source_window" 36 112 "$target_window" 220 40
expect_events "dragDrop landing char 1 to 0 of field 2" "text moved" "dragEnd words move" "source text  words"

# A field of a stack that cannot be modified takes no text, so text that would have moved stays where it was; the
# next drag's events show that no change came after.
xdotool mousemove --window "$source_window" 45 112 click --repeat 2 --delay 80 1
sleep 0.5
checked=$(grep -c '' "$log")
drag "$source_window" 46 112 "$sealed_window" 100 40
expect_events "dragEnd words none"

checked=$(grep -c '' "$log")
drag "$source_window" 60 40 "$target_window" 40 170
expect_events "dragStart handle" "dragDrop guarded" "dragEnd handle move"

checked=$(grep -c '' "$log")
drag "$source_window" 60 40 "$target_window" 80 50 leave_for_the_desktop
expect_events "dragStart handle" "dragEnter well true" "dragMove well" "dragLeave well" "dragEnd handle none"

# A drag that ends in its own window where nothing takes it leaves that window the clicks.
checked=$(grep -c '' "$log")
drag "$source_window" 60 40 "$source_window" 60 80
expect_events "dragStart handle" "dragEnd handle none"
xdotool mousemove --window "$source_window" 200 80 click 1
expect_events "knocked"

# The toolkit's bindings are the system's, whatever other Python comes first on the path.
/usr/bin/python3 tests/programs/desktop/drag_peer.py >>"$log" 2>&1 &
pids+=($!)
wait_for_window Peer || finish
peer_window=$window
wait_for_line "peer ready"

checked=$(grep -c '' "$log")
drag "$source_window" 60 40 "$peer_window" 60 60
expect_events "dragStart handle" "peer got dragged words" "dragEnd handle copy"

checked=$(grep -c '' "$log")
drag "$source_window" 200 40 "$peer_window" 60 60 check_drag_picture
expect_events "dragStart pictured" "peer got uris file:///tmp/x%20y.txt" "dragEnd pictured copy"
[[ $picture_colour == lime || $picture_colour == "srgb(0,255,0)" ]] || fail "the drag showed $picture_colour"

checked=$(grep -c '' "$log")
drag "$peer_window" 220 60 "$target_window" 80 50
expect_events "dragEnter well false" "entering with /tmp/peer file.txt" "dragMove well" "dragDrop well /tmp/peer file.txt" "files /tmp/peer file.txt" \
    "raw text/uri-list,text/plain;charset=utf-8"
finish
