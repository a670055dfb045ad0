proc main {} {
    for {set i 1} {$i <= 300000} {incr i} {
        lappend lines "item $i"
    }
    puts [llength [lsearch -all -inline -glob -nocase $lines "*7*3"]]
}
main
