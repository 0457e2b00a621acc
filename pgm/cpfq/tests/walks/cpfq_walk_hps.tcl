# An HPS I/O file: a design without the HPS I/O configuration data is not
# taken, one with it is, and the output is generated.
#   cpfq_script_host ... cpfq_walk_hps.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]

lassign $argv work shot
file mkdir $work
cd $work
set plain [file join $work plain.sof]
set hps [file join $work hps.sof]
set output [file join $work walk_hps.hiof]
cpfq_host_write_sof $plain KFX17
# Capability bit 0x800: the HPS I/O configuration data.
cpfq_host_write_sof $hps KFX17 0 0x800
file delete $output

expect "package" [package require ::xandel::cpfq] 1.0
cpfq_frame_trigger_programming_file_type_selection -index 12
expect "type" [dict get [cpfq_host_state] type] "HPS IO File (.hiof)"
cpfq_frame_trigger_output_filename_lineedit -path [file tail $output]
set empty [cpfq_host_tree]
cpfq_frame_trigger_file_tree_selection -row [tree_row "SOF Data"]
cpfq_frame_trigger_add_file -path $plain
expect "design without HPS I/O data" [cpfq_host_tree] $empty
cpfq_frame_trigger_file_tree_selection -row [tree_row "SOF Data"]
cpfq_frame_trigger_add_file -path $hps
expect "design with HPS I/O data" [row_named hps.sof] "hps.sof|KFX17|"
cpfq_frame_trigger_generate
expect "output written" [file exists $output] 1

expect "layout" [cpfq_host_screenshot $shot] {}
puts "walk done:\n[cpfq_host_tree]"
