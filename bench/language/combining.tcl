proc main {} {
    for {set i 1} {$i <= 200000} {incr i} {
        dict set array $i "value$i"
    }
    set parts {}
    foreach key [lsort [dict keys $array]] {
        lappend parts "$key\t[dict get $array $key]"
    }
    set text [join $parts "\n"]
    puts "[string length $text],[lindex $parts 1]"
}
main
