proc main {} {
    set text ""
    for {set i 1} {$i <= 20000} {incr i} {
        append text "apple,pear," [expr {$i % 10}] ",plum,apple\n"
    }
    foreach line [split [string range $text 0 end-1] "\n"] {
        foreach item [split $line ","] {
            dict incr tally $item
        }
    }
    puts "[dict get $tally apple],[dict get $tally pear],[dict get $tally 7]"
}
main
