proc main {} {
    set text ""
    for {set i 1} {$i <= 1000000} {incr i} {
        append text $i ","
    }
    set items [split [string range $text 0 end-1] ","]
    set count [llength $items]
    set middle [lindex $items 499999]
    set text [join $items ","]
    puts "$count,$middle,[string length $text]"
}
main
