proc main {} {
    set text ""
    for {set i 1} {$i <= 200000} {incr i} {
        append text "row $i of many; "
    }
    regsub -all {[0-9]+} $text "#" text
    puts "[string length $text],[expr {[string first # $text] + 1}]"
}
main
