# An encrypted raw binary file: the SOF file's keys typed in the key entry
# dialog (key 1 saved to a key file), then taken from two key files, and
# the output generated and read back.  The conversion is saved as a setup
# file and opened again, its keys read from the key files it names, and
# generated once more; with a spoilt key file it is opened once more and
# refused.  The window's layout is checked at the end.
#   cpfq_script_host --encryption 0 --device KFX46:4601:46:0 ...
#       cpfq_walk_keys.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]

lassign $argv work shot
file mkdir $work
cd $work
# Names with blanks and dollars reach the dialogs unchanged.
set sof [file join $work {secret $design.sof}]
set typed_keys [file join $work {typed $keys.key}]
set board_keys [file join $work {board keys.key}]
set output [file join $work walk_keys.rbf]
set setup [file join $work walk_keys.cof]
cpfq_host_write_sof $sof KFX46
file delete $output $setup $typed_keys
write_text $board_keys "# key 2 of the board\nboard_b\t0123456789abcdef0123456789ABCDEF\n"

expect "package" [package require ::xandel::cpfq] 1.0
cpfq_frame_trigger_programming_file_type_selection -index 2
# An absolute output path is taken as it is.
cpfq_frame_trigger_output_filename_lineedit -path $output
expect "output" [dict get [cpfq_host_state] output] $output
cpfq_frame_trigger_file_tree_selection -row [tree_row "SOF Data"]
cpfq_frame_trigger_add_file -path $sof
set file_row [tree_row [file tail $sof]]
cpfq_frame_trigger_file_tree_selection -row $file_row
expect "no encryption yet" [dict get [cpfq_host_encryption $file_row] encryption] 0

# Key entry: both keys typed (the drivers' test key), key 1 saved.
cpfq_frame_trigger_properties -add_key_entry -path1 $typed_keys
expect "typed keys" [cpfq_host_encryption $file_row] \
    [list encryption 1 key1 test_az_09 key2 test_az_09 key1_file $typed_keys key2_file {}]
expect "key file written" [contents $typed_keys] "test_az_09\t5C0E93A7F1B6D2845e2a7c19f0d3b864\n"
cpfq_frame_trigger_generate
expect "output with typed keys" [output_bytes $output] 5aa5

# Key files: key 1 from the saved file, key 2 from the board's.
cpfq_frame_trigger_properties -key_file diff -method 2 -path1 $typed_keys -path2 $board_keys
set from_files [list encryption 1 key1 test_az_09 key2 board_b key1_file $typed_keys key2_file $board_keys]
expect "keys from files" [cpfq_host_encryption $file_row] $from_files
file delete $output
cpfq_frame_trigger_generate
expect "output with keys from files" [output_bytes $output] 5aa5

# Saved and opened again: the keys come back from the key files.
cpfq_frame_trigger_save_cof_file -path $setup
expect "setup written" [file exists $setup] 1
set tree [cpfq_host_tree]
# (The buttons follow the selection, which an opened setup clears.)
set state [dict remove [cpfq_host_state] buttons]
set settings [cpfq_host_settings]
cpfq_frame_trigger_programming_file_type_selection -index 0
cpfq_frame_trigger_open_cof_file -path $setup
expect "controls of the opened setup" [dict remove [cpfq_host_state] buttons] $state
expect "dialog settings of the opened setup" [cpfq_host_settings] $settings
# The page of a raw binary file shows no page name once opened.
expect "tree" [cpfq_host_tree] [string map {"SOF Data|Page_0|" "SOF Data||"} $tree]
expect "keys of the opened setup" [cpfq_host_encryption $file_row] $from_files
# Its properties accepted as they are: the named keys are offered again.
cpfq_frame_trigger_file_tree_selection -row $file_row
cpfq_frame_trigger_properties_dlg
cpfq_bse_dlg_trigger_ok -ok true
expect "keys accepted as they were" [cpfq_host_encryption $file_row] $from_files
file delete $output
cpfq_frame_trigger_generate
expect "output of the opened setup" [output_bytes $output] 5aa5

# Key 1 spoilt in its file (8 digits for a 128-bit key): the opened setup
# says which key is bad, and Generate refuses the file, naming it.
write_text $typed_keys "test_az_09\t5C0E93A7\n"
cpfq_frame_trigger_programming_file_type_selection -index 0
set said [cpfq_host_messages [list cpfq_frame_trigger_open_cof_file -path $setup]]
expect "bad key named" [lsearch -all -inline -glob $said "206019 test_az_09 in Key 1 file *"] \
    [list "206019 test_az_09 in Key 1 file will be ignored because it does not have enough characters."]
expect "keys not set up" [llength [lsearch -all -glob $said "14574 *"]] 1
file delete $output
set said [cpfq_host_messages cpfq_frame_trigger_generate]
expect "generate refused" $said [list "206033 Cannot encrypt $sof: its encryption keys could not be set up. See the System tab of the Messages window for more details."]
expect "nothing written" [file exists $output] 0

expect "layout" [cpfq_host_screenshot $shot] {}
puts "walk done:\n[cpfq_host_tree]"
