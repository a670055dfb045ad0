proc main {} {
    for {set i 1} {$i <= 300000} {incr i} {
        dict set counts name$i $i
        dict set ages name$i [expr {$i % 97}]
    }
    set keys [lsort [dict keys $counts]]
    set total 0
    foreach key $keys {
        incr total [expr {[dict get $counts $key] * [dict get $ages $key]}]
    }
    puts "$total,[lindex $keys 0],[lindex $keys end]"
}
main
