proc main {} {
    set folder [expr {[info exists ::env(TMPDIR)] && $::env(TMPDIR) ne "" ? $::env(TMPDIR) : "/tmp"}]
    set path [file join $folder tcl-reading-lines.txt]
    set text ""
    for {set i 1} {$i <= 300000} {incr i} {
        append text "line number $i\n"
    }
    set out [open $path w]
    puts -nonewline $out $text
    close $out
    set count 0
    set length 0
    set in [open $path r]
    while {[gets $in line] >= 0} {
        incr count
        incr length [expr {[string length $line] + 1}]
    }
    close $in
    file delete $path
    puts "$count,$length"
}
main
