# Conversion setups saved and opened again, over the window's own tables:
# every type a setup can be saved in, every kind of device its device list
# holds (one device of each family, each NAND size) and every mode the
# type offers with that device (a type whose device is not the user's after
# each kind of device chosen for another).  In each, every lane and page gets its
# file, HEX data where it is offered, one file is removed and added again,
# and every value of the dialogs that the window offers is moved away from
# its default (Options, Configuration Device Options, the option bits, the
# NAND reserved block, a SOF file's compression) and the check boxes
# clicked; the advanced options dialog is cancelled after its boxes were
# clicked.  Generated, saved, the window changed to another type and the
# setup opened: the same tree, controls, dialog values and bytes.
#   cpfq_script_host ... cpfq_walk_reopen_sweep.tcl WORK_DIRECTORY SCREENSHOT_NAME TYPE...
source [file join [file dirname [info script]] walk_common.tcl]

set work [lindex $argv 0]
set shot [lindex $argv 1]
set wanted_types [lrange $argv 2 end]
file mkdir $work
cd $work
cpfq_host_write_sof [file join $work plain.sof] KFX17
# A device that decompresses in every mode: its file's compression can be
# switched on.
cpfq_host_write_sof [file join $work packed.sof] KFX18
cpfq_host_write_sof [file join $work hps.sof] KFX17 0 0x800
cpfq_host_write_sof [file join $work serial.pof] KFDS16A
cpfq_host_write_sof [file join $work enhanced.pof] KFDE16
write_text [file join $work absolute.hex] ":0400100001020304E2\n:00000001FF\n"

expect "package" [package require ::xandel::cpfq] 1.0

proc state_of {key} { dict get [cpfq_host_state] $key }
proc combo_enabled {position} { lindex [state_of combos_enabled] $position }
proc offered {button} { expr {[lsearch -glob [state_of buttons] "$button*"] >= 0} }
# The type built afresh, as from another type.
proc fresh_type {type} {
    cpfq_frame_trigger_programming_file_type_selection -index [expr {$type == 3 ? 2 : 3}]
    cpfq_frame_trigger_programming_file_type_selection -index $type
}
# Tree rows (depth first, names trimmed).
proc tree_names {} {
    set names {}
    foreach row [split [cpfq_host_tree] \n] { lappend names [string trim [lindex [split $row |] 0]] }
    return $names
}
proc lane_name {name} { regexp {^(Bit +\d+|Configuration Master|High Byte.*|Low Byte.*)$} $name }
# The areas that take files: a page without lanes, or a lane.
proc file_areas {} {
    set names [tree_names]
    set areas {}
    for {set i 0} {$i < [llength $names]} {incr i} {
        set name [lindex $names $i]
        if {[lane_name $name] || ($name eq "SOF Data" && ![lane_name [lindex $names [expr {$i + 1}]]])} {
            lappend areas $i
        }
    }
    return $areas
}
# Reads a dialog as it opens and cancels it: its title and values.
proc read_dialog {opener} { cpfq_host_dialog $opener {{press Cancel}} }
proc dialog_value {shown name} {
    foreach {n v} [dict get $shown values] { if {$n eq $name} { return $v } }
    return ""
}
proc enabled {shown name} {
    set v [dialog_value $shown $name]
    expr {$v ne "" && ![string match "* (disabled)" $v]}
}
# The dialogs the window offers now, each read as it opens: Options, the
# NAND reserved block and the first file's properties.
proc dialog_values {} {
    set out {}
    if {[offered Options]} { lappend out Options [read_dialog {cpfq_host_press Options}] }
    set names [tree_names]
    set block [lsearch $names "NAND Flash Reserved Block"]
    if {$block >= 0} {
        lappend out block [read_dialog [list apply {{row} {
            cpfq_frame_trigger_file_tree_selection -row $row
            cpfq_host_press Properties
        }} $block]]
    }
    set file [first_file]
    if {$file >= 0 && [string match *.sof [lindex $names $file]] && [has_properties $file]} {
        lappend out file [read_dialog [list apply {{row} {
            cpfq_frame_trigger_file_tree_selection -row $row
            cpfq_host_press Properties
        }} $file]]
    }
    return $out
}
# Whether Properties is offered for the tree row.
proc has_properties {row} {
    cpfq_frame_trigger_file_tree_selection -row $row
    offered Properties
}
proc first_file {} {
    set position 0
    foreach name [tree_names] {
        if {[string match *.sof $name] || [string match *.pof $name]} { return $position }
        incr position
    }
    return -1
}
# Opens the dialog, moves each control it offers (those it shows disabled
# are left) away from what it shows and presses OK: a check box "flip" to
# the other state, of a radio button and the one given "radio" the one not
# checked, a field "set" to the first of its two texts that it does not
# show.  Opened again the dialog shows the new values.
proc change_dialog {what opener changes} {
    set before [read_dialog $opener]
    set actions {}
    set wanted {}
    foreach change $changes {
        lassign $change verb name first second
        if {![enabled $before $name]} continue
        set shown [dialog_value $before $name]
        if {$verb eq "flip"} {
            set value [expr {$shown == 1 ? 0 : 1}]
            lappend actions [list check $name $value]
        } elseif {$verb eq "radio"} {
            # Of two radio buttons, the one not checked.
            if {$shown == 1} { set name $first }
            set value 1
            lappend actions [list check $name 1]
        } else {
            set value $first
            if {[string equal -nocase $shown $first] || [string match -nocase "*0$first" $shown]} { set value $second }
            lappend actions [list set $name $value]
        }
        lappend wanted $name $value
    }
    if {$actions eq {}} { return }
    if {[catch {cpfq_host_dialog $opener [concat $actions {{press OK}}]} problem]} { error "$what: $problem" }
    set after [read_dialog $opener]
    foreach {name value} $wanted {
        set shown [dialog_value $after $name]
        if {![string equal -nocase $value $shown] && ![string match -nocase "*0$value" $shown]} {
            error "$what: $name shows {$shown} after it was set to {$value}"
        }
    }
}
proc tree_opener {row} {
    list apply {{row} { cpfq_frame_trigger_file_tree_selection -row $row; cpfq_host_press Properties }} $row
}

# Every value of the dialogs away from its default.
proc change_everything {name} {
    if {[offered Options]} {
        set title [dict get [read_dialog {cpfq_host_press Options}] title]
        switch -- $title {
            "Hexadecimal File Options" {
                set changes {{set {Start address (32-bit hexadecimal):} 1000 2000} {radio Down Up}}
            }
            "Options" {
                set changes {{set {Option bit address (32-bit hexadecimal):} 20000 30000}
                             {flip {Enable enhanced bitstream-compression when available}}}
            }
            "Configuration Device Options" {
                set changes {{set m_jtag_edit 1234ABCD 5678CDEF}
                             {flip {Disable nCS and OE pull-ups on configuration device}}
                             {flip {Compression mode}} {flip {Low-voltage mode}}
                             {flip {Automatically increment JTAG user code for multiple configuration devices}}
                             {set {Clock source:} External Internal} {set {Divide clock frequency by:} 2.0 4.0}}
            }
            default { error "$name: Options opens \"$title\"" }
        }
        change_dialog "$name: Options" {cpfq_host_press Options} $changes
    }
    set block [lsearch [tree_names] "NAND Flash Reserved Block"]
    if {$block >= 0} {
        set label {NAND Flash Reserved Block start address (32-bit hexadecimal):}
        set start [dialog_value [read_dialog [tree_opener $block]] $label]
        change_dialog "$name: reserved block" [tree_opener $block] [list [list set $label \
            [format %x [expr {$start - 0x100000}]] [format %x [expr {$start + 0x100000}]]]]
    }
    set file [first_file]
    if {$file >= 0 && [string match *.sof [lindex [tree_names] $file]] && [has_properties $file]} {
        change_dialog "$name: file" [tree_opener $file] {{flip Compression}}
    }
    foreach {box key} {"Create Memory Map" map_box "Create config data RPD" rpd_box} {
        if {[lindex [state_of $key] 1] == 1} { cpfq_host_click $box }
    }
    # The advanced options cancelled, by button and by Escape: as they were.
    if {![offered Advanced]} return
    set advanced [read_dialog {cpfq_host_press Advanced}]
    foreach close {{press Cancel} {key Escape}} {
        set actions {}
        foreach box {{Disable KFDS ID check} {Disable AS mode CONF_DONE error check}} {
            if {[enabled $advanced $box]} { lappend actions [list check $box 1] }
        }
        cpfq_host_dialog {cpfq_host_press Advanced} [concat $actions [list $close]]
        expect "$name: advanced options cancelled by [lindex $close 1]" [read_dialog {cpfq_host_press Advanced}] $advanced
    }
}

# The modes each device offers when the user chooses it.
fresh_type 1
set representatives {}
set kinds {}
foreach entry [cpfq_host_devices] {
    lassign $entry device family nand default
    if {$default} { set enhanced $device }
    set kind [expr {$nand ? $device : $family}]
    if {[lsearch $kinds $kind] >= 0} continue
    lappend kinds $kind
    lappend representatives $device
}
array set modes_of {}
foreach device [state_of devices] {
    fresh_type 1
    cpfq_frame_trigger_configuration_device_selection -device $device
    set modes_of($device) [state_of modes]
}
# The devices a Programmer Object File lists, one of each kind.
set chosen {}
foreach device $representatives { if {[info exists modes_of($device)]} { lappend chosen $device } }
set bringing {{Active Serial} {Active Serial x4} {Active Parallel}}

set rows {}
for {set type 0} {$type < 14} {incr type} {
    if {$wanted_types ne {} && [lsearch $wanted_types $type] < 0} continue
    if {[catch {fresh_type $type}]} continue
    if {[state_of type_row] != $type || ![offered "Save Conversion Setup"]} continue
    set devices {""}
    if {[combo_enabled 1]} {
        set devices {}
        foreach device [state_of devices] { if {[lsearch $representatives $device] >= 0} { lappend devices $device } }
    }
    # An update image's device is its POF's.
    if {$type == 4 || $type == 5} { set devices {enhanced.pof serial.pof} }
    foreach device $devices {
        fresh_type $type
        if {[combo_enabled 1]} { cpfq_frame_trigger_configuration_device_selection -device $device }
        set modes [expr {[combo_enabled 2] ? [state_of modes] : [list ""]}]
        set index 0
        foreach mode $modes {
            # The enhanced default reaches the other modes through a mode that
            # brings its own device.
            set detour ""
            if {$type == 1 && $device eq $enhanced && [lsearch $bringing $mode] < 0} {
                set detour [lindex $bringing [expr {$index % 2 == 0 ? 0 : 2}]]
            }
            lappend rows $type $device $mode $detour
            incr index
        }
    }
}

set n 0
foreach {type device mode detour} $rows {
    incr n
    set name [format "sweep_%03d" $n]
    set what "$name (type $type, $device, $mode[expr {$detour ne {} ? " from $detour" : {}}])"
    # A type that shows a device it does not let the user choose shows the
    # one chosen before: each kind in turn.
    set remembered ""
    if {$type != 1} {
        set remembered [lindex $chosen [expr {$n % [llength $chosen]}]]
        fresh_type 1
        cpfq_frame_trigger_configuration_device_selection -device $remembered
        append what " after $remembered"
    }
    fresh_type $type
    if {$device ne "" && [combo_enabled 1]} { cpfq_frame_trigger_configuration_device_selection -device $device }
    # A mode that brings its own device leaves the modes of that device: the
    # user chooses the device again to reach the others.
    if {$detour ne ""} {
        cpfq_frame_trigger_mode_selection -mode $detour
        if {[lsearch -exact [state_of modes] $mode] < 0} {
            cpfq_frame_trigger_configuration_device_selection -device $device
        }
    }
    if {$mode ne ""} { cpfq_frame_trigger_mode_selection -mode $mode }
    set shown [state_of device]
    set shown_mode [state_of mode]
    if {$mode ne ""} { expect "$what: mode" $shown_mode $mode }
    # A device shows the modes it offers when chosen; a mode that brings a
    # device keeps the modes to leave it by.
    if {$type == 1} {
        if {[lsearch $modes_of($shown) $shown_mode] < 0} {
            error "$what: $shown in \"$shown_mode\", which $shown does not offer ($modes_of($shown))"
        }
        if {[lsearch $bringing $shown_mode] < 0} { expect "$what: modes of $shown" [state_of modes] $modes_of($shown) }
    }
    cpfq_frame_trigger_output_filename_lineedit -path $name

    # Every area gets its file.
    switch -- $type {
        4 - 5 {
            cpfq_host_update_info [file join $work $device] 0x1 -1 [expr {$device eq "serial.pof" ? 7 : 4}]
            add_to "POF Data" $device
        }
        6 { add_to "POF Data" serial.pof }
        13 { add_to "POF Data" enhanced.pof }
        7 {
            cpfq_frame_trigger_file_tree_selection -row [tree_row "Flash Loader"]
            cpfq_frame_trigger_add_device -device KFX17 -family X
        }
    }
    # From the last area up, so that the rows above keep their places; the
    # first area's file is the one that can be compressed.
    set areas [file_areas]
    foreach area [lreverse $areas] {
        set file [expr {$type == 12 ? "hps.sof" : ($area == [lindex $areas 0] ? "packed.sof" : "plain.sof")}]
        cpfq_frame_trigger_file_tree_selection -row $area
        cpfq_frame_trigger_add_file -path [file join $work $file]
    }
    if {[offered "Add Hex Data"]} {
        cpfq_frame_trigger_add_hex -hex_address_mode absolute -path [file join $work absolute.hex]
    }
    # A file removed and added again.
    set tree [cpfq_host_tree]
    set file [first_file]
    expect "$what: a file in the tree" [expr {$file > 0}] 1
    set path [file join $work [lindex [tree_names] $file]]
    cpfq_frame_trigger_file_tree_selection -row $file
    cpfq_frame_trigger_remove
    expect "$what: file removed" [expr {[cpfq_host_tree] ne $tree}] 1
    cpfq_frame_trigger_file_tree_selection -row [expr {$file - 1}]
    cpfq_frame_trigger_add_file -path $path
    expect "$what: file added again" [cpfq_host_tree] $tree

    change_everything $what
    # The buttons follow the row selected: the first, before and after.
    cpfq_frame_trigger_file_tree_selection -row 0
    set tree [cpfq_host_tree]
    set state [cpfq_host_state]
    set settings [cpfq_host_settings]
    set dialogs [dialog_values]
    set files [generate]
    set setup [file join $work $name.cof]
    file delete $setup
    cpfq_frame_trigger_save_cof_file -path $setup
    fresh_type [expr {$type == 2 ? 0 : 2}]
    cpfq_frame_trigger_open_cof_file -path $setup
    # A type of one page shows no page name once opened, and the lanes of
    # an opened page are named with a second blank before their number.
    if {$type in {0 2 3 12}} { set tree [string map {"SOF Data|Page_0|" "SOF Data||"} $tree] }
    regsub -all {  Bit (\d)\|} $tree {  Bit  \1|} tree
    expect "$what: tree" [cpfq_host_tree] $tree
    cpfq_frame_trigger_file_tree_selection -row 0
    expect "$what: controls" [cpfq_host_state] $state
    expect "$what: settings" [cpfq_host_settings] $settings
    expect "$what: dialogs" [dialog_values] $dialogs
    expect "$what: files" [generate] $files
    puts "$what: reopened alike"
}
expect "rows" [expr {$n > 0}] 1
expect "layout" [cpfq_host_screenshot $shot] {}
puts "walk done: $n setups"
