proc main {} {
    set text ""
    for {set i 1} {$i <= 200000} {incr i} {
        set line [format "%08.2f|%5d|%x" [expr {$i / 7.0}] $i $i]
        if {$i == 1000} { set kept $line }
        append text $line "\n"
    }
    puts "[string length $text],$kept"
}
main
