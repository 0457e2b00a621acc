# A Programmer Object File of the Active Parallel mode: one SOF file in
# each of the page's three parts, generated; the conversion saved as a
# setup file and opened again gives the same tree, each file in its own
# part, and the same output.
#   cpfq_script_host ... cpfq_walk_parallel.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]

lassign $argv work shot
file mkdir $work
cd $work
set output [file join $work walk_parallel.pof]
set setup [file join $work walk_parallel.cof]
foreach name {master high low} { cpfq_host_write_sof [file join $work $name.sof] KFX17 }
file delete $output $setup

expect "package" [package require ::xandel::cpfq] 1.0
cpfq_frame_trigger_programming_file_type_selection -index 1
cpfq_frame_trigger_mode_selection -mode {Active Parallel}
cpfq_frame_trigger_output_filename_lineedit -path [file tail $output]
foreach {part name} {{Configuration Master} master {High Byte (D[15...8])} high {Low Byte (D[7...0])} low} {
    cpfq_frame_trigger_file_tree_selection -row [tree_row $part]
    cpfq_frame_trigger_add_file -path [file join $work $name.sof]
}
set tree [cpfq_host_tree]
expect "each file in its part" [lrange [split $tree \n] 1 end] [list \
    "  Configuration Master||" "    master.sof|KFX17|" \
    "  High Byte (D\[15...8\])||" "    high.sof|KFX17|" \
    "  Low Byte (D\[7...0\])||" "    low.sof|KFX17|"]
cpfq_frame_trigger_generate
set first [contents $output]

cpfq_frame_trigger_save_cof_file -path $setup
cpfq_frame_trigger_programming_file_type_selection -index 2
cpfq_frame_trigger_open_cof_file -path $setup
expect "tree opened" [cpfq_host_tree] $tree
file delete $output
cpfq_frame_trigger_generate
expect "output of the opened setup" [contents $output] $first

expect "layout" [cpfq_host_screenshot $shot] {}
puts "walk done:\n[cpfq_host_tree]"
