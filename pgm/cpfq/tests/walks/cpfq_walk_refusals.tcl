# What the window cannot use, it says, naming the file: an input file that
# cannot be read, a setup's file that has no place in the tree, an output
# larger than the process may write; and a check box that does not belong
# to the type or the device is neither offered nor obeyed.
#   cpfq_script_host ... cpfq_walk_refusals.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]

lassign $argv work shot
file mkdir $work
cd $work
cpfq_host_write_sof [file join $work plain.sof] KFX17
cpfq_host_write_sof [file join $work enhanced.pof] KFDE16
cpfq_host_write_sof [file join $work stranger.sof] KFQQ9
write_text [file join $work empty.sof] ""
write_text [file join $work notes.sof] "a shopping list\n"
# HEX data of 6 KiB: an output larger than 2 KiB.
set records ""
for {set i 0} {$i < 384} {incr i} {
    set address [expr {$i * 16}]
    set sum [expr {16 + ($address >> 8) + ($address & 0xFF)}]
    set data ""
    for {set b 0} {$b < 16} {incr b} {
        append data [format %02X [expr {($i + $b) & 0xFF}]]
        incr sum [expr {($i + $b) & 0xFF}]
    }
    append records [format ":10%04X00%s%02X\n" $address $data [expr {(0x100 - ($sum & 0xFF)) & 0xFF}]]
}
write_text [file join $work big.hex] "$records:00000001FF\n"

proc leftovers {} { lsort [glob -nocomplain -directory [pwd] -tails .*.tmp] }

expect "package" [package require ::xandel::cpfq] 1.0

# Files Add File cannot read: each named, with the reason.
cpfq_frame_trigger_programming_file_type_selection -index 2
set tree [cpfq_host_tree]
foreach {name why} {
    empty.sof    "the file is empty"
    notes.sof    "it is not a programming file*"
    stranger.sof "its device KFQQ9 is not known"
} {
    set said [cpfq_host_messages [list add_to "SOF Data" $name]]
    expect "$name: told" [llength $said] 1
    expect "$name: why" [string match "206032 Cannot use file [file join $work $name]: $why" [lindex $said 0]] 1
    expect "$name: nothing added" [cpfq_host_tree] $tree
}

# "Create config data RPD" belongs to a serial configuration device that
# the user chose: left for an update image, it goes off and writes nothing.
cpfq_frame_trigger_programming_file_type_selection -index 1
cpfq_frame_trigger_configuration_device_selection -device KFDS16A
cpfq_host_click "Create config data RPD"
expect "RPD offered" [dict get [cpfq_host_state] rpd_box] "1 1"
foreach type {4 5} {
    cpfq_frame_trigger_programming_file_type_selection -index 1
    cpfq_frame_trigger_configuration_device_selection -device KFDS16A
    if {[lindex [dict get [cpfq_host_state] rpd_box] 0] == 0} { cpfq_host_click "Create config data RPD" }
    cpfq_frame_trigger_programming_file_type_selection -index $type
    expect "type $type: RPD off" [dict get [cpfq_host_state] rpd_box] "0 0"
    cpfq_frame_trigger_output_filename_lineedit -path refusals_update_$type
    add_to "POF Data" enhanced.pof
    add_to "SOF Data" plain.sof
    expect "type $type: RPD off with the POF" [dict get [cpfq_host_state] rpd_box] "0 0"
    file delete refusals_update_$type.pof refusals_update_${type}_auto.rpd
    cpfq_frame_trigger_generate
    expect "type $type: output" [file exists refusals_update_$type.pof] 1
    expect "type $type: no RPD" [file exists refusals_update_${type}_auto.rpd] 0
}

# A serial mode brings a serial configuration device with what belongs to
# it, and its modes, as when the user chose it; the enhanced device chosen
# again takes it away, and Active Parallel's flash device does not bring
# it back.
cpfq_frame_trigger_programming_file_type_selection -index 1
cpfq_frame_trigger_configuration_device_selection -device KFDE16
cpfq_frame_trigger_mode_selection -mode {Active Serial x4}
set state [cpfq_host_state]
expect "serial mode: its device" [dict get $state device] KFDS16A
expect "serial mode: its modes" [dict get $state modes] {{Active Serial} {Active Serial x4}}
expect "serial mode: RPD offered" [dict get $state rpd_box] "0 1"
cpfq_host_click "Create config data RPD"
cpfq_frame_trigger_configuration_device_selection -device KFDE16
expect "enhanced device: RPD gone" [dict get [cpfq_host_state] rpd_box] "0 0"
cpfq_frame_trigger_mode_selection -mode {Active Parallel}
expect "flash mode: RPD gone" [dict get [cpfq_host_state] rpd_box] "0 0"

# An output past the file-size limit: the write fails as on a full disk,
# the window stays and no temporary is left behind.
cpfq_frame_trigger_programming_file_type_selection -index 3
cpfq_frame_trigger_programming_file_type_selection -index 1
cpfq_frame_trigger_configuration_device_selection -device KFDE16
cpfq_frame_trigger_output_filename_lineedit -path refusals_big
add_to "SOF Data" plain.sof
cpfq_frame_trigger_add_hex -hex_address_mode absolute -path [file join $work big.hex]
set output [file join $work refusals_big.pof]
file delete $output {*}[leftovers]
cpfq_host_limit_file_size 2048
set said [cpfq_host_messages cpfq_frame_trigger_generate]
cpfq_host_limit_file_size -1
expect "limit: failure told with the reason" $said [list "206016 Failed to generate $output: cannot write $output"]
expect "limit: no output" [file exists $output] 0
expect "limit: no temporary" [leftovers] {}
set said [cpfq_host_messages cpfq_frame_trigger_generate]
expect "limit lifted: written" $said [list "206015 Generated $output successfully"]

# Conversions the programming-file library refuses: the message gives its
# reason.  HEX data of 1 MiB at 0x100000 beside a SOF file: more than the
# library converts.
proc zero_hex {path mebibytes} {
    set f [open $path wb]
    set zeros [string repeat 00 128]
    for {set segment 0} {$segment < 16 * $mebibytes} {incr segment} {
        set upper [expr {0x10 + $segment}]
        puts $f [format ":02000004%04X%02X" $upper [expr {(0x100 - ((6 + ($upper >> 8) + ($upper & 0xFF)) & 0xFF)) & 0xFF}]]
        for {set address 0} {$address < 0x10000} {incr address 128} {
            set sum [expr {0x80 + ($address >> 8) + ($address & 0xFF)}]
            puts $f [format ":80%04X00%s%02X" $address $zeros [expr {(0x100 - ($sum & 0xFF)) & 0xFF}]]
        }
    }
    puts $f ":00000001FF"
    close $f
}
foreach {mebibytes why} {
    1 "the data is larger than 1 MiB"
} {
    zero_hex [file join $work zero$mebibytes.hex] $mebibytes
    cpfq_frame_trigger_programming_file_type_selection -index 3
    cpfq_frame_trigger_programming_file_type_selection -index 1
    cpfq_frame_trigger_configuration_device_selection -device KFDE16
    cpfq_frame_trigger_output_filename_lineedit -path refusals_zero$mebibytes
    add_to "SOF Data" plain.sof
    cpfq_frame_trigger_add_hex -hex_address_mode absolute -path [file join $work zero$mebibytes.hex]
    set output [file join $work refusals_zero$mebibytes.pof]
    file delete $output
    set said [cpfq_host_messages cpfq_frame_trigger_generate]
    expect "$mebibytes MiB: refused with the reason" $said [list "206016 Failed to generate $output: $why"]
    expect "$mebibytes MiB: no output" [file exists $output] 0
}

# Setups whose file has no place in the window: each named.
proc edited_setup {name type mode edit} {
    cpfq_frame_trigger_programming_file_type_selection -index 3
    cpfq_frame_trigger_programming_file_type_selection -index $type
    if {$type == 1} { cpfq_frame_trigger_configuration_device_selection -device KFDE16 }
    cpfq_frame_trigger_mode_selection -mode $mode
    cpfq_frame_trigger_output_filename_lineedit -path refusals_$name
    add_to "SOF Data" plain.sof
    set setup [file join [pwd] $name.cof]
    file delete $setup
    cpfq_frame_trigger_save_cof_file -path $setup
    set text [contents $setup]
    set edited [eval $edit]
    if {$edited eq $text} { error "$name: the edit changed nothing in\n$text" }
    write_text $setup $edited
    return $setup
}
foreach {name type mode edit} {
    lane_31   2 {1-bit Passive Serial} {regsub {\nsof 0 0 } $text "\nsof 0 31 "}
    no_rank   1 {1-bit Passive Serial} {regsub -all {\nrank [^\n]*} $text ""}
    off_page  1 {1-bit Passive Serial} {regsub {\nsof 0 } $text "\nsof 1 "}
    rank_gone 1 {1-bit Passive Serial} {regsub -all {\nrank (\d+) 0} $text "\nrank \\1 1"}
} {
    set setup [edited_setup $name $type $mode $edit]
    cpfq_frame_trigger_programming_file_type_selection -index 3
    set said [cpfq_host_messages [list cpfq_frame_trigger_open_cof_file -path $setup]]
    set told [lsearch -all -inline $said "206032 Cannot use file [file join $work plain.sof]: *"]
    expect "$name: the file named" [llength $told] 1
    expect "$name: not in the tree" [string first plain.sof [cpfq_host_tree]] -1
}

expect "layout" [cpfq_host_screenshot $shot] {}
puts "walk done"
