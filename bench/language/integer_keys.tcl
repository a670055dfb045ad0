proc main {} {
    for {set i 1} {$i <= 300000} {incr i} {
        dict set table $i [expr {$i * 2}]
    }
    set total 0
    for {set i 1} {$i <= 300000} {incr i} {
        incr total [dict get $table $i]
    }
    puts $total
}
main
