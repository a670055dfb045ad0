proc main {} {
    set composite [dict create]
    set count 0
    for {set i 2} {$i <= 1000000} {incr i} {
        if {![dict exists $composite $i]} {
            incr count
            if {$i * $i <= 1000000} {
                for {set j [expr {$i * $i}]} {$j <= 1000000} {incr j $i} {
                    dict set composite $j 1
                }
            }
        }
    }
    puts $count
}
main
