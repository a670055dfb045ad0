# What the desktop tests share: a display of their own with a window manager, the program on it, and ways to wait for
# what it reports. Source it with the program's path as the first argument.
#
# A stack under test reports what happened by writing lines to standard error, which go to "$log".
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."

program=$(realpath "$1")
work=$(mktemp -d)
log=$work/log
failures=0
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$*"
    ((++failures))
}

# Polls COMMAND until it succeeds or 20 seconds have passed. The command runs again on each try, but its arguments
# are taken once: a "$(...)" among them is the value from before the first try, so give wait_until a function, or
# `prints`, in its place.
wait_until() {
    local tries
    for ((tries = 0; tries < 200; ++tries)); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# prints EXPECTED COMMAND...: whether the command writes this line, and only this, to standard output.
prints() {
    local expected=$1
    shift
    [[ $("$@" 2>/dev/null) == "$expected" ]]
}

# Starts Xvfb on a display number that it chooses itself, so that tests run side by side, and openbox on it, unless
# the argument is --no-window-manager. A server that resets when its last client leaves would drop openbox's
# connection if a probe came and went first.
start_desktop() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    pids+=($!)
    wait_until test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=:$(head -n 1 "$work/display")
    [[ ${1-} == --no-window-manager ]] && return
    openbox --sm-disable >"$work/openbox" 2>&1 &
    pids+=($!)
    wait_until has_window_manager || { echo "openbox did not start: $(tr '\n' '|' <"$work/openbox")"; exit 1; }
}

has_window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Runs the program on the display with a stack; its standard error goes to the log.
start_stack() {
    : >"$log"
    "$program" "$@" 2>>"$log" >/dev/null </dev/null &
    program_pid=$!
    pids+=($program_pid)
}

logged() {
    grep -qxF -- "$1" "$log"
}

wait_for_line() {
    wait_until logged "$1" || fail "never logged \"$1\"; the log has: $(tr '\n' '|' <"$log")"
}

# search_windows ARGUMENT...: the ids of the shown windows that `xdotool search ARGUMENT...` finds, one a line. xdotool
# walks the whole tree of windows, and one that goes meanwhile ends it with an X error before it answers, which would
# read as "no such window"; such a search is made again.
search_windows() {
    local errors=$work/search-errors.$BASHPID found tries
    for ((tries = 0; tries < 20; ++tries)); do
        found=$(xdotool search --onlyvisible "$@" 2>"$errors")
        if ! grep -q "X Error" "$errors"; then
            [[ -z $found ]] || printf '%s\n' "$found"
            return
        fi
    done
    echo "xdotool search $* kept failing: $(tr '\n' '|' <"$errors")" >&2
    return 1
}

# The id of the window with this exact title.
window_named() {
    search_windows --name "^$1\$" | head -n 1
}

has_window() {
    [[ -n $(window_named "$1") ]]
}

# Sets $window to the window with this exact title, other than the one whose id is the second argument if there is
# one: a dialog that has been answered may still show for a moment after the program goes on to the next of that
# title. The id is the one that the successful search found: a second search could miss the window.
finds_window() {
    window=$(search_windows --name "^$1\$" | grep -vx -- "${2-}" | head -n 1)
    [[ -n $window ]]
}

# wait_for_window TITLE [ID OF A WINDOW TO PASS OVER]
wait_for_window() {
    wait_until finds_window "$@" || { fail "no window \"$1\"; the log has: $(tr "\n" "|" <"$log")"; return 1; }
}

is_active() {
    [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]
}

# The window manager gives a new window the focus a while after it shows; keys sent before then go elsewhere.
wait_for_focus() {
    wait_until is_active || fail "the window \"$(xdotool getwindowname "$window" 2>&1)\" never took the focus"
}

# Asks the window manager to give $window the focus, and gives it a second to take it.
activates() {
    xdotool windowactivate "$window" 2>/dev/null
    local tries
    for ((tries = 0; tries < 10; ++tries)); do
        is_active && return 0
        sleep 0.1
    done
    return 1
}

# Gives $window the focus. The window manager drops a request to activate a window that it has not managed yet, and
# `xdotool windowactivate --sync` then waits for nothing, so the request is made again until the window has it.
activate_window() {
    wait_until activates || fail "the window \"$(xdotool getwindowname "$window" 2>&1)\" never took the focus"
}

# The window that has the focus and what the program has logged: what a failure to answer input leaves to tell why.
input_state() {
    local focused
    focused=$(xdotool getactivewindow getwindowname 2>/dev/null) || focused="no window of a name"
    echo "the focus is on \"$focused\"; the log has: $(tr '\n' '|' <"$log")"
}

# Asks the window manager to close $window, as its close box does. A key that the window manager binds to closing
# goes through its grab of the keyboard, which on a busy machine now and then lets a key pass unheard.
close_window() {
    wmctrl -i -c "$window"
}

# focus_window TITLE [ID OF A WINDOW TO PASS OVER]: sets $window as wait_for_window does and gives it the focus. The
# search is made again on each try, so that a window that was on its way out when it was found is passed over.
focus_window() {
    wait_until focuses_window "$@" || fail "no window \"$1\" took the focus; the log has: $(tr "\n" "|" <"$log")"
}

focuses_window() {
    finds_window "$@" && activates
}

# The ids of the program's windows on the screen that the window manager leaves alone: the toolkit's menus. The
# toolkit keeps windows of that kind of its own out of sight, above and left of the screen. A menu takes the keyboard
# as it shows, so keys sent before then go elsewhere.
menu_windows() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
            /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
            /Override Redirect State: yes/ { menu = 1 }
            END { if (menu && x >= 0 && y >= 0) print id }'
    done
}

has_menu_window() {
    [[ -n $(menu_windows) ]]
}

# Whether the window with this id is still on the screen.
is_shown() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}

# The display reads that a program has ended a moment after it has, and until then the program's windows still show.
is_gone() {
    ! is_shown "$1"
}

# is_drawn WINDOW: whether the window shows more than a few colours. A toolkit's window is one flat colour until it
# first draws, and a click sent before then may find nothing under it that takes it.
is_drawn() {
    local shot=$work/drawn.$BASHPID.png colours
    screenshot "$1" "$shot" 2>/dev/null || return 1
    colours=$(convert "$shot" -format '%k' info: 2>/dev/null) || return 1
    ((colours > few_colours))
}
readonly few_colours=8

# screenshot WINDOW IMPORT-ARGUMENT...: ImageMagick's `import -window WINDOW IMPORT-ARGUMENT...`, for the screen
# ("root") or a window's id. `import` waits for ever when the window goes away while it reads it, so it is given 20
# seconds; a window that is not on the screen is not read at all. When no picture is taken, standard error says why.
screenshot() {
    local target=$1 status
    if [[ $target != root ]] && ! is_shown "$target"; then
        echo "no screenshot of window $target: it is not on the screen" >&2
        return 1
    fi
    timeout --kill-after=5 20 import -window "$@" 2>"$work/import-errors.$BASHPID"
    status=$?
    if ((status == timeout_expired || status == timeout_killed)); then
        echo "no screenshot of window $target: import had not finished after 20 seconds" >&2
    elif ((status != 0)); then
        echo "no screenshot of window $target: $(tr '\n' '|' <"$work/import-errors.$BASHPID")" >&2
    fi
    return "$status"
}
# What `timeout` ends with when it stops the command, and when it has to kill it.
readonly timeout_expired=124 timeout_killed=137

# pixel_of WINDOW X Y: the colour of one pixel of the window (or of the screen, for "root"), as ImageMagick names it:
# "#RRGGBB".
pixel_of() {
    screenshot "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# settled_screenshot WINDOW FILE: a picture of the window once its drawing has settled, that is once two pictures in a
# row agree, for as long as wait_until waits. A busy machine may take any time to finish drawing.
settled_screenshot() {
    rm -f "$2"
    wait_until screenshot_agrees "$1" "$2"
}
screenshot_agrees() {
    local next=$2.next.png
    screenshot "$1" "$next" || return 1
    if [[ -f $2 && $(compare -metric AE "$2" "$next" null: 2>&1) == 0 ]]; then
        rm -f "$next"
        return 0
    fi
    mv "$next" "$2"
    return 1
}

# The log from the line that matches the first argument on, without lines that start with "#".
log_since() {
    sed -n "/^$1\$/,\$p" "$log" | grep -v '^#'
}

finish() {
    ((failures == 0))
    exit
}

# The lines logged since the last call of expect_events, without the moves of the mouse, which come in numbers that
# depend on the speed of the machine.
checked=0
events_since_check() {
    tail -n +$((checked + 1)) "$log" | grep -v '^mouseMove'
}

has_events() {
    (($(events_since_check | wc -l) >= $1))
}

# expect_events LINE...: the next lines of the log are these, in this order.
expect_events() {
    local expected
    expected=$(printf '%s\n' "$@")
    wait_until has_events $#
    local got
    got=$(events_since_check | head -n $#)
    [[ $got == "$expected" ]] || fail "expected: $(tr '\n' '|' <<<"$expected") got: $(tr '\n' '|' <<<"$got")"
    # Skip past the last line that was compared, moves of the mouse included.
    local last=$(($(grep -c '' "$log")))
    local seen=0 line number=$checked
    while IFS= read -r line && ((seen < $#)); do
        ((++number))
        [[ $line == mouseMove* ]] || ((++seen))
    done < <(tail -n +$((checked + 1)) "$log")
    checked=$number
    ((checked <= last)) || checked=$last
}

# Whether the program has ended; it stays a zombie, or dead, until the shell reaps it. Its state is read once: a
# process reaped between a look for it and a read of its state would seem to go on.
program_has_ended() {
    local state
    state=$(cat "/proc/$program_pid/stat" 2>/dev/null) || return 0
    [[ $state == *") Z "* || $state == *") X "* ]]
}
