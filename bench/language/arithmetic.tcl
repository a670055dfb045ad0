proc main {} {
    set total 0
    for {set i 1} {$i <= 3000000} {incr i} {
        incr total [expr {($i * $i) % 7}]
    }
    puts $total
}
main
