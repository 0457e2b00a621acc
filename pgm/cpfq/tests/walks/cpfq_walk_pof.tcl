# A Programmer Object File set up through the package's commands, as a
# user would: type, device and mode chosen, the output file typed, a SOF
# file added through the armed file dialog, HEX data with a relative start
# through the HEX data dialog and its file dialog.  The window's layout is
# checked at the end.
#   cpfq_script_host --device KFDE16:518:54:18:tsu --device KFDS16A:96:10:18
#       --device KFX17:1701:17:0 ... cpfq_walk_pof.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]
# The row named `name` (its cells, without the indentation), or "".

lassign $argv work shot
file mkdir $work
# Paths with blanks, braces and dollars reach the dialogs unchanged (the
# file dialog itself reads brackets as a name pattern).
cd $work
file delete walk_output.pof
set sof [file join $work {top {a} $b.sof}]
set hex [file join $work {data $x.hex}]
cpfq_host_write_sof $sof KFX17
set out [open $hex w]
puts $out ":0400100001020304E2\n:00000001FF"
close $out

expect "package" [package require ::xandel::cpfq] 1.0
cpfq_frame_trigger_programming_file_type_selection -index 1
expect "type" [dict get [cpfq_host_state] type] "Programmer Object File (.pof)"

# Names are matched ignoring case; an unknown one changes nothing.
cpfq_frame_trigger_configuration_device_selection -device kfde16
expect "device" [dict get [cpfq_host_state] device] KFDE16
expect "unknown device" [catch {cpfq_frame_trigger_configuration_device_selection -device KFDE99}] 1
expect "device kept" [dict get [cpfq_host_state] device] KFDE16
cpfq_frame_trigger_mode_selection -mode {FAST PASSIVE PARALLEL X16}
expect "mode" [dict get [cpfq_host_state] mode] "Fast Passive Parallel x16"
cpfq_frame_trigger_output_filename_lineedit -path walk_output.pof
expect "output" [file tail [dict get [cpfq_host_state] output]] walk_output.pof

cpfq_frame_trigger_file_tree_selection -row [tree_row "SOF Data"]
cpfq_frame_trigger_add_file -path $sof
expect "SOF file" [lrange [split [row_named [file tail $sof]] |] 0 1] [list [file tail $sof] KFX17]

cpfq_frame_trigger_add_hex -hex_address_mode relative -hex_start 0010 -path $hex
# Relative addressing: the file's lowest address (0x10) lies 0x10 past the
# start the dialog was given.
expect "HEX area" [row_named "Hex Data"] "Hex Data|Relative addressing|0x00000020"
expect "HEX file" [row_named [file tail $hex]] "[file tail $hex]||"
expect "HEX file below its area" [lindex [split [cpfq_host_tree] \n] [expr {[tree_row "Hex Data"] + 1}]] \
    "  [file tail $hex]||"
cpfq_frame_trigger_generate
expect "output written" [file exists [file join $work walk_output.pof]] 1

# Saved and opened again: the HEX data keeps the start it was given, also
# through its properties accepted as they are.
set setup [file join $work walk_pof.cof]
file delete $setup
set tree [cpfq_host_tree]
cpfq_frame_trigger_save_cof_file -path $setup
cpfq_frame_trigger_programming_file_type_selection -index 2
cpfq_frame_trigger_open_cof_file -path $setup
expect "tree opened" [cpfq_host_tree] $tree
cpfq_frame_trigger_file_tree_selection -row [tree_row "Hex Data"]
cpfq_frame_trigger_properties
expect "HEX area after its properties" [row_named "Hex Data"] "Hex Data|Relative addressing|0x00000020"

set problems [cpfq_host_screenshot $shot]
expect "layout" $problems {}
puts "walk done:\n[cpfq_host_tree]"
