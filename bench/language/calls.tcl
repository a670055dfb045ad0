proc mix {a b c} {
    return [expr {($a * $b + $c) % 1000}]
}
proc main {} {
    set total 0
    for {set i 1} {$i <= 1000000} {incr i} {
        incr total [mix $i 3 7]
    }
    puts $total
}
main
