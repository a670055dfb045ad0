proc main {} {
    set parts {}
    for {set i 1} {$i <= 5000} {incr i} {
        lappend parts "key$i=[expr {$i * 3}]"
    }
    set text [join $parts "&"]
    set length 0
    for {set n 0} {$n < 100} {incr n} {
        set pairs [dict create]
        foreach pair [split $text "&"] {
            set at [string first "=" $pair]
            dict set pairs [string range $pair 0 [expr {$at - 1}]] [string range $pair [expr {$at + 1}] end]
        }
        set out {}
        dict for {key value} $pairs {
            lappend out "$key=$value"
        }
        incr length [string length [join $out "&"]]
    }
    puts $length
}
main
