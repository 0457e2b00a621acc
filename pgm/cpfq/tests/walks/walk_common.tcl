# Helpers the walks share: sourced by each walk from beside itself.
proc expect {what got want} {
    if {$got ne $want} { error "$what:\n  got  {$got}\n  want {$want}\ntree:\n[cpfq_host_tree]" }
}
proc row_named {name} {
    foreach row [split [cpfq_host_tree] \n] {
        set cells [split [string trimleft $row] |]
        if {[lindex $cells 0] eq $name} { return [join $cells |] }
    }
    return ""
}
proc tree_row {text} {
    set position 0
    foreach row [split [cpfq_host_tree] \n] {
        if {[string trim [lindex [split $row |] 0]] eq $text} { return $position }
        incr position
    }
    error "no row \"$text\" in\n[cpfq_host_tree]"
}
proc contents {path} {
    set f [open $path rb]
    set data [read $f]
    close $f
    return $data
}
proc output_bytes {path} {
    binary scan [contents $path] H* hex
    return $hex
}
proc write_text {path text} {
    set f [open $path wb]
    puts -nonewline $f $text
    close $f
}
