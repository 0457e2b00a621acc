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
# A file of the working directory added to the tree row of that name.
proc add_to {row path} {
    cpfq_frame_trigger_file_tree_selection -row [tree_row $row]
    cpfq_frame_trigger_add_file -path [file join [pwd] $path]
}
# The output and the side files beside it, by name.
proc written {} {
    set base [file rootname [dict get [cpfq_host_state] output]]
    set files {}
    foreach name [lsort [glob -nocomplain -directory [file dirname $base] -tails "[file tail $base]*"]] {
        if {[file extension $name] ne ".cof"} { lappend files $name [output_bytes $name] }
    }
    return $files
}
proc generate {} {
    set base [file rootname [dict get [cpfq_host_state] output]]
    foreach name [glob -nocomplain "$base*"] { file delete $name }
    cpfq_frame_trigger_generate
    set files [written]
    expect "output written" [dict exists $files [file tail [dict get [cpfq_host_state] output]]] 1
    return $files
}

