proc main {} {
    for {set i 1} {$i <= 300000} {incr i} {
        dict set table $i [expr {$i * 2}]
    }
    set total 0
    set digits 0
    dict for {key value} $table {
        incr total $value
        incr digits [string length $key]
    }
    puts "$total,$digits"
}
main
