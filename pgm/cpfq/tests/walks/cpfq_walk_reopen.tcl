# Conversion setups saved and opened again, for every type a setup can be
# saved in and the modes and devices that change its tree: HEX data of each
# addressing kind where the type takes HEX data, CvP where it is offered.
# Each conversion is generated, saved as a setup file, the window changed to
# another type and the setup opened: the same tree, check boxes, combos and
# buttons, the same values in the Options, Configuration Device Options and
# advanced dialogs, and, generated again, the same bytes in every file
# written.  The update types take a POF whose update information the
# library gives.
#   cpfq_script_host ... cpfq_walk_reopen.tcl WORK_DIRECTORY SCREENSHOT_NAME
source [file join [file dirname [info script]] walk_common.tcl]

lassign $argv work shot
file mkdir $work
cd $work
cpfq_host_write_sof [file join $work plain.sof] KFX17
# Capability 0x200: a CvP image.
cpfq_host_write_sof [file join $work cvp.sof] KFX17 0 0x200
cpfq_host_write_sof [file join $work hps.sof] KFX17 0 0x800
# Update-mode bit 0x04: a remote-update image, which brings a second page.
cpfq_host_write_sof [file join $work update.sof] KFX17 4
cpfq_host_write_sof [file join $work serial.pof] KFDS16A
cpfq_host_write_sof [file join $work enhanced.pof] KFDE16
foreach name {absolute relative start} { write_text [file join $work $name.hex] ":0400100001020304E2\n:00000001FF\n" }

# A file added to the page of that name.
proc add_to_page {name path} {
    set position 0
    foreach row [split [cpfq_host_tree] \n] {
        if {[string match "SOF Data|$name|*" $row]} { break }
        incr position
    }
    cpfq_frame_trigger_file_tree_selection -row $position
    cpfq_frame_trigger_add_file -path [file join [pwd] $path]
}
# A POF for an update image: what the library reads from it (page mask,
# start, configuration scheme), then the file added to "POF Data".
proc update_pof {name mask start scheme} {
    cpfq_host_update_info [file join [pwd] $name] $mask $start $scheme
    add_to "POF Data" $name
}
# HEX data of the three addressing kinds: absolute, relative placed
# automatically, relative to a start.
proc hex_data {} {
    cpfq_frame_trigger_add_hex -hex_address_mode absolute -path [file join [pwd] absolute.hex]
    cpfq_frame_trigger_add_hex -hex_address_mode relative -path [file join [pwd] relative.hex]
    cpfq_frame_trigger_add_hex -hex_address_mode relative -hex_start 20000 -path [file join [pwd] start.hex]
}
expect "package" [package require ::xandel::cpfq] 1.0
# name, type row, device, mode, how the inputs are added.
set rows {
    pof_ps      1 KFDE16     {1-bit Passive Serial}          {add_to "SOF Data" plain.sof; hex_data}
    pof_cvp     1 KFDE16     {1-bit Passive Serial}          {add_to "SOF Data" cvp.sof; cpfq_host_click "Create CvP"}
    pof_ps4     1 KFDE16     {4-bit Passive Serial}          {add_to "Bit 0" plain.sof; add_to "Bit 2" plain.sof; hex_data}
    pof_ppa     1 KFDE16     {Passive Parallel Asynchronous} {add_to "SOF Data" plain.sof; hex_data}
    pof_fpp16   1 KFDE16     {Fast Passive Parallel x16}     {add_to "SOF Data" plain.sof}
    pof_nand    1 NAND_256Mb {1-bit Passive Serial}          {add_to "SOF Data" plain.sof; hex_data}
    pof_nand_ap 1 NAND_256Mb {Active Parallel}               {add_to "Configuration Master" plain.sof; add_to "Low Byte (D\[7...0\])" plain.sof; hex_data}
    pof_as      1 KFDS16A    {Active Serial}                 {add_to "SOF Data" plain.sof; hex_data}
    pof_as_cvp  1 KFDS16A    {Active Serial}                 {add_to "SOF Data" cvp.sof; cpfq_host_click "Create CvP"}
    pof_asx4    1 KFDS16A    {Active Serial x4}              {add_to "SOF Data" plain.sof}
    pof_update  1 KFDE16     {1-bit Passive Serial}          {add_to_page Page_0 update.sof; add_to_page Page_1 plain.sof}
    pof_as_update 1 KFDS16A  {Active Serial x4}              {add_to_page Page_0 update.sof; add_to_page Page_1 plain.sof}
    hexout      0 {}         {1-bit Passive Serial}          {add_to "SOF Data" plain.sof}
    hexout_ppa  0 {}         {Passive Parallel Asynchronous} {add_to "SOF Data" plain.sof}
    rbf_fpp8    2 {}         {Fast Passive Parallel x8}      {add_to "SOF Data" plain.sof}
    ttf         3 {}         {1-bit Passive Serial}          {add_to "SOF Data" plain.sof}
    rpd         6 {}         {Active Serial}                 {add_to "POF Data" serial.pof}
    jic         7 KFDS16A    {Active Serial}                 {add_to "SOF Data" plain.sof; hex_data}
    jic_x4      7 KFDS16A    {Active Serial x4}              {add_to "SOF Data" plain.sof}
    hiof       12 {}         {}                              {add_to "SOF Data" hps.sof}
    hexout_kfde 13 {}        {}                              {add_to "POF Data" enhanced.pof}
    hexout_start 0 {}        {1-bit Passive Serial}          {cpfq_frame_trigger_options -start_hex 1000; add_to "SOF Data" plain.sof}
    remote      4 {}         {}                              {update_pof enhanced.pof 0x1 -1 4; add_to "SOF Data" plain.sof}
    local       5 {}         {}                              {update_pof enhanced.pof 0x1 0x20000 4; add_to "SOF Data" plain.sof}
    remote_as   4 {}         {}                              {update_pof serial.pof 0x1 -1 7; add_to "SOF Data" plain.sof}
    local_as    5 {}         {}                              {update_pof serial.pof 0x3 -1 7; add_to "SOF Data" plain.sof}
    remote_diff 4 {}         {}                              {update_pof enhanced.pof 0x1 -1 4; add_to "SOF Data" plain.sof; cpfq_host_choose_difference "JEDEC STAPL"}
    local_diff  5 {}         {}                              {update_pof enhanced.pof 0x1 0x20000 4; add_to "SOF Data" plain.sof; cpfq_host_choose_difference "Programmer Object"}
    pof_no_map  1 KFDE16     {1-bit Passive Serial}          {add_to "SOF Data" plain.sof; cpfq_host_click "Create Memory Map"}
    pof_as_rpd  1 KFDS16A    {Active Serial}                 {add_to "SOF Data" plain.sof; cpfq_host_click "Create config data RPD"}
    jic_no_map  7 KFDS16A    {Active Serial}                 {add_to "SOF Data" plain.sof; cpfq_host_click "Create Memory Map"}
}
foreach {name type device mode fill} $rows {
    # The type built afresh, as from another type.
    cpfq_frame_trigger_programming_file_type_selection -index [expr {$type == 3 ? 2 : 3}]
    cpfq_frame_trigger_programming_file_type_selection -index $type
    if {$device ne ""} { cpfq_frame_trigger_configuration_device_selection -device $device }
    cpfq_frame_trigger_mode_selection -mode $mode
    if {$type == 7} {
        cpfq_frame_trigger_file_tree_selection -row [tree_row "Flash Loader"]
        cpfq_frame_trigger_add_device -device KFX17 -family X
    }
    cpfq_frame_trigger_output_filename_lineedit -path reopen_$name
    eval $fill
    set tree [cpfq_host_tree]
    # A local update's image starts where its POF says.
    if {$name eq "local"} { expect "$name: start" [lindex [split [row_named "SOF Data"] |] 2] 0x00020000 }
    if {$name eq "local_as"} { expect "$name: start" [lindex [split [row_named "SOF Data"] |] 2] <auto> }
    set state [cpfq_host_state]
    set settings [cpfq_host_settings]
    set files [generate]
    set setup [file join $work $name.cof]
    file delete $setup
    cpfq_frame_trigger_save_cof_file -path $setup
    expect "$name: generating and saving keep the controls" [cpfq_host_state] $state
    expect "$name: generating and saving keep the settings" [cpfq_host_settings] $settings
    expect "$name: generating and saving keep the tree" [cpfq_host_tree] $tree
    cpfq_frame_trigger_programming_file_type_selection -index [expr {$type == 3 ? 2 : 3}]
    cpfq_frame_trigger_open_cof_file -path $setup
    # A type of one page shows no page name once opened, and the lanes of
    # an opened page are named with a second blank before their number.
    if {$type in {0 2 3 12}} { set tree [string map {"SOF Data|Page_0|" "SOF Data||"} $tree] }
    regsub -all {  Bit (\d)\|} $tree {  Bit  \1|} tree
    expect "$name: tree" [cpfq_host_tree] $tree
    expect "$name: controls" [cpfq_host_state] $state
    expect "$name: dialog settings" [cpfq_host_settings] $settings
    expect "$name: files" [generate] $files
    # Opened again over a busy window: a serial configuration device with
    # every check box on.
    cpfq_frame_trigger_programming_file_type_selection -index 3
    cpfq_frame_trigger_programming_file_type_selection -index 1
    cpfq_frame_trigger_configuration_device_selection -device KFDS16A
    foreach box {"Create Memory Map" "Create config data RPD"} {
        if {[lindex [dict get [cpfq_host_state] [expr {$box eq "Create Memory Map" ? "map_box" : "rpd_box"}]] 0] == 0} {
            cpfq_host_click $box
        }
    }
    cpfq_frame_trigger_open_cof_file -path $setup
    expect "$name: tree over a busy window" [cpfq_host_tree] $tree
    expect "$name: controls over a busy window" [cpfq_host_state] $state
    expect "$name: dialog settings over a busy window" [cpfq_host_settings] $settings
    puts "$name: reopened alike"
}
expect "layout" [cpfq_host_screenshot $shot] {}
