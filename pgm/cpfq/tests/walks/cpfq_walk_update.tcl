# A Programmer Object File of two remote-update images: the first image's
# file brings its second page, and no further page can be added.  The
# conversion is saved as a setup file, the window changed to another type
# and the setup opened again: the same tree, and still no further page.
#   cpfq_script_host ... cpfq_walk_update.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]
proc page_row {name} {
    set position 0
    foreach row [split [cpfq_host_tree] \n] {
        if {[string match "SOF Data|$name|*" $row]} { return $position }
        incr position
    }
    error "no page $name in\n[cpfq_host_tree]"
}

lassign $argv work shot
file mkdir $work
cd $work
set factory [file join $work factory.sof]
set application [file join $work application.sof]
set setup [file join $work update.cof]
# Update-mode bit 0x04: a remote-update image.
cpfq_host_write_sof $factory KFX17 4
cpfq_host_write_sof $application KFX17 4
file delete $setup

expect "package" [package require ::xandel::cpfq] 1.0
cpfq_frame_trigger_programming_file_type_selection -index 1
cpfq_frame_trigger_configuration_device_selection -device KFDE16
cpfq_frame_trigger_output_filename_lineedit -path update.pof
cpfq_frame_trigger_file_tree_selection -row [page_row Page_0]
cpfq_frame_trigger_add_file -path $factory
cpfq_frame_trigger_file_tree_selection -row [page_row Page_1]
cpfq_frame_trigger_add_file -path $application
set tree [cpfq_host_tree]
expect "two pages" [regexp -all {SOF Data\|} $tree] 2
cpfq_frame_trigger_add_sof_data
expect "no third page" [cpfq_host_tree] $tree

cpfq_frame_trigger_save_cof_file -path $setup
cpfq_frame_trigger_programming_file_type_selection -index 2
cpfq_frame_trigger_open_cof_file -path $setup
expect "tree opened" [cpfq_host_tree] $tree
cpfq_frame_trigger_add_sof_data
expect "no third page after opening" [cpfq_host_tree] $tree

# The first image removed: further pages and HEX data are offered again.
cpfq_frame_trigger_file_tree_selection -row [tree_row factory.sof]
cpfq_frame_trigger_remove
set buttons [dict get [cpfq_host_state] buttons]
expect "pages and HEX data given back" [list [expr {"Add Sof Page" in $buttons}] [expr {"Add Hex Data" in $buttons}]] {1 1}

set problems [cpfq_host_screenshot $shot]
expect "layout" $problems {}
puts "walk done:\n[cpfq_host_tree]"
