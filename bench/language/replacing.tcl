proc main {} {
    set text [string repeat "the cat sat " 100000]
    set text [string map {cat dog sat stood} $text]
    puts "[string length $text],[expr {[string first cat $text] + 1}]"
}
main
