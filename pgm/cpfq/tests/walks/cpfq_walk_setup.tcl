# A raw binary file set up through the package's commands and generated;
# its output is read back.  The conversion is saved as a setup file, the
# window changed to another type, the setup opened again and generated once
# more: the same controls, tree and output bytes.
#   cpfq_script_host ... cpfq_walk_setup.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]
proc controls {} {
    set s [cpfq_host_state]
    return [list [dict get $s type] [dict get $s device] [dict get $s mode] [dict get $s output]]
}

lassign $argv work shot
file mkdir $work
cd $work
set sof [file join $work {design $one.sof}]
set output [file join $work walk_setup.rbf]
set setup [file join $work {walk setup.cof}]
cpfq_host_write_sof $sof KFX17
file delete $output $setup

expect "package" [package require ::xandel::cpfq] 1.0
cpfq_frame_trigger_programming_file_type_selection -index 2
cpfq_frame_trigger_output_filename_lineedit -path [file tail $output]
cpfq_frame_trigger_file_tree_selection -row [tree_row "SOF Data"]
cpfq_frame_trigger_add_file -path $sof
cpfq_frame_trigger_generate
expect "first output" [output_bytes $output] 5aa5
# The output file chosen again through its browse button while it exists:
# taken without a question.
cpfq_frame_trigger_output_filename_lineedit -path other.rbf
cpfq_frame_trigger_output_filename -path $output
expect "output chosen again" [dict get [cpfq_host_state] output] $output

set controls [controls]
set tree [cpfq_host_tree]
cpfq_frame_trigger_save_cof_file -path $setup
expect "setup written" [file exists $setup] 1
# Saved again over the file it wrote: the script named the file, so the
# setup is replaced without a question that no script could answer.
set setup_text [contents $setup]
cpfq_frame_trigger_output_filename_lineedit -path other.rbf
cpfq_frame_trigger_save_cof_file -path $setup
expect "setup replaced" [regexp {output [^\n]*other\.rbf} [contents $setup]] 1
cpfq_frame_trigger_output_filename_lineedit -path [file tail $output]
cpfq_frame_trigger_save_cof_file -path $setup
expect "setup replaced again" [contents $setup] $setup_text

cpfq_frame_trigger_programming_file_type_selection -index 0
expect "window changed" [expr {[cpfq_host_tree] ne $tree || [controls] ne $controls}] 1
cpfq_frame_trigger_open_cof_file -path $setup
expect "controls" [controls] $controls
# The page of a raw binary file shows no page name once opened.
expect "tree" [cpfq_host_tree] [string map {"SOF Data|Page_0|" "SOF Data||"} $tree]

file delete $output
cpfq_frame_trigger_generate
expect "output of the opened setup" [output_bytes $output] 5aa5

set problems [cpfq_host_screenshot $shot]
expect "layout" $problems {}
puts "walk done:\n[cpfq_host_tree]"
