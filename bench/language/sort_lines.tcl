proc main {} {
    for {set i 1} {$i <= 100000} {incr i} {
        lappend lines [expr {($i * 7919) % 100003}]
    }
    set lines [lsort -integer $lines]
    puts "[lindex $lines 0],[lindex $lines 49999],[lindex $lines end]"
}
main
