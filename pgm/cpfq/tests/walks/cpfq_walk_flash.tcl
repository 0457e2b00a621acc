# A Programmer Object File for a NAND flash: the option-bit address set
# through the armed Options dialog, the output file chosen through the
# browse button's file dialog.  The window's layout is checked at the end.
#   cpfq_script_host ... cpfq_walk_flash.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]

lassign $argv work shot
file mkdir $work

cpfq_frame_trigger_programming_file_type_selection -index 1
cpfq_frame_trigger_configuration_device_selection -device nand_256mb
expect "device" [dict get [cpfq_host_state] device] NAND_256Mb
expect "reserved block" [row_named "NAND Flash Reserved Block"] "NAND Flash Reserved Block||0x01F40000"

cpfq_frame_trigger_options -start_hex 20000
expect "option bits" [row_named Options] "Options||0x00020000"

set chosen [file join $work {chosen $out.pof}]
cpfq_frame_trigger_output_filename -path $chosen
expect "output" [dict get [cpfq_host_state] output] $chosen

expect "layout" [cpfq_host_screenshot $shot] {}
