proc main {} {
    for {set i 1} {$i <= 200000} {incr i} {
        lappend lines "Word[expr {($i * 7919) % 100003}]"
    }
    set lines [lsort -nocase $lines]
    puts "[lindex $lines 0],[lindex $lines 99999],[lindex $lines end]"
}
main
