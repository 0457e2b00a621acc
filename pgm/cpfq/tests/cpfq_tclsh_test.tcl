# The package in a plain Tcl shell, with the library directory on
# TCLLIBPATH: it loads, registers its commands, answers help without a
# window, resolves option names and refuses what does not parse.
set failures 0
proc check {what got want} {
    if {$got ne $want} {
        puts "FAIL $what: got {$got}, want {$want}"
        incr ::failures
    }
}

check "package version" [package require ::xandel::cpfq] 1.0
check "command count" [llength [info commands cpfq_*]] 37

# Every command answers its help options, here without any window.
foreach command [lsort [info commands cpfq_*]] {
    foreach help {-h -help -long_help -hel -long_hel} {
        set status [catch {$command $help} result]
        check "$command $help status" $status 0
        check "$command $help text" [string match "Usage: $command *" $result] 1
    }
}

# How a command line parses: "ok" when the parse passes (the command then
# finds no window), else the parser's reason.
proc parse {line} {
    set status [catch {uplevel #0 $line} result]
    if {$status == 0} { return "ok $result" }
    if {[string match "*: there is no Convert Programming Files window" $result]} { return ok }
    return $result
}

set cases {
    {cpfq_frame_trigger_open_cof_file -path a.cof} ok
    {cpfq_frame_trigger_open_cof_file -pat a.cof} ok
    {cpfq_frame_trigger_open_cof_file -p a.cof} ok
    {cpfq_frame_trigger_open_cof_file -PATH a.cof} {unknown or ambiguous option "-PATH" to cpfq_frame_trigger_open_cof_file}
    {cpfq_frame_trigger_open_cof_file -device a} {unknown or ambiguous option "-device" to cpfq_frame_trigger_open_cof_file}
    {cpfq_frame_trigger_open_cof_file} {missing required option "-path" to cpfq_frame_trigger_open_cof_file}
    {cpfq_dlg_trigger_file_dialog -cd_path x} {missing required option "-path" to cpfq_dlg_trigger_file_dialog}
    {cpfq_dlg_trigger_open_file_dialog -pat x} {unknown or ambiguous option "-pat" to cpfq_dlg_trigger_open_file_dialog}
    {cpfq_dlg_trigger_open_file_dialog -path x} {unknown or ambiguous option "-path" to cpfq_dlg_trigger_open_file_dialog}
    {cpfq_dlg_trigger_open_file_dialog -path2 x} ok
    {cpfq_dlg_trigger_bse_add_key -path x} ok
    {cpfq_frame_trigger_properties -he 1} {unknown or ambiguous option "-he" to cpfq_frame_trigger_properties}
    {cpfq_frame_trigger_properties -pa 1} {unknown or ambiguous option "-pa" to cpfq_frame_trigger_properties}
    {cpfq_frame_trigger_properties -pag 1 2 -addr block -add_} ok
    {cpfq_frame_trigger_properties -add} {unknown or ambiguous option "-add" to cpfq_frame_trigger_properties}
    {cpfq_frame_trigger_properties -compression t} {bad value "t" for option "-compression": must be true or false}
    {cpfq_frame_trigger_properties -method x} {expected integer but got "x" for option "-method"}
    {cpfq_bse_dlg_trigger_set_properties -same same -u true} ok
    {cpfq_bse_dlg_trigger_open_keyfile -key three} {bad value "three" for option "-key": must be one or two}
    {cpfq_frame_trigger_file_tree_selection -row} {option "-row" needs a value}
    {cpfq_modal_dialog_accept} {ok 1}
    {cpfq_modal_dialog_accept extra} {unexpected argument "extra" to cpfq_modal_dialog_accept}
}
foreach {line want} $cases {
    check $line [parse $line] $want
}

if {$failures > 0} {
    puts "$failures failures"
    exit 1
}
puts "all passed"
