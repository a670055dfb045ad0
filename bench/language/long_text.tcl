proc main {} {
    set text ""
    for {set i 1} {$i <= 300000} {incr i} {
        append text $i ","
    }
    puts [string length $text]
}
main
