proc main {} {
    set text ""
    for {set i 1} {$i <= 200000} {incr i} {
        append text "key$i=[expr {$i * 3}]&"
    }
    foreach part [split $text "&"] {
        if {$part eq ""} continue
        set at [string first "=" $part]
        dict set pairs [string range $part 0 [expr {$at - 1}]] [string range $part [expr {$at + 1}] end]
    }
    puts "[dict size $pairs],[dict get $pairs key777]"
}
main
