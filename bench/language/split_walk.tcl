proc main {} {
    set text ""
    for {set i 1} {$i <= 500000} {incr i} {
        append text [expr {($i * 7919) % 100003}] "\n"
    }
    set items [split [string range $text 0 end-1] "\n"]
    set total 0
    set longest 0
    foreach number $items {
        incr total $number
        set length [string length $number]
        if {$length > $longest} { set longest $length }
    }
    puts "$total,$longest,[llength $items]"
}
main
