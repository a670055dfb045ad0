proc main {} {
    set text ""
    for {set i 1} {$i <= 20000} {incr i} {
        append text "line $i\n"
    }
    set lines [split $text "\n"]
    set length 0
    for {set i 1} {$i <= 100000} {incr i} {
        incr length [string length [lindex $lines [expr {($i * 7919) % 20000}]]]
    }
    puts $length
}
main
