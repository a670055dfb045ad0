proc main {} {
    set scores [dict create]
    for {set i 1} {$i <= 200000} {incr i} {
        dict set scores $i [expr {($i * 7919) % 200003}]
    }
    set pairs {}
    dict for {key value} $scores {
        lappend pairs [list $key $value]
    }
    set keys {}
    foreach pair [lsort -integer -index 1 $pairs] {
        lappend keys [lindex $pair 0]
    }
    puts "[lindex $keys 0],[lindex $keys 999],[lindex $keys end]"
}
main
