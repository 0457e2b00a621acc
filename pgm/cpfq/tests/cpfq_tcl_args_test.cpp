// Option names, abbreviations and armed scripts of the window's Tcl
// commands, without a window.
#include <gtest/gtest.h>
#include <tcl.h>

#include <memory>
#include <string>
#include <vector>

#include "atcl_args.h"
#include "core_msg.h"
#include "cpfq_tcl_args_auto.h"

namespace cpfq_tcl_args_test {

int command_index(const std::string& name) {
  for (int i = 0; i < CPFQ_N_TCL_COMMANDS; ++i)
    if (name == cpfq_tcl_command_name(i)) return i;
  return -1;
}

// Parses a command line written in Tcl syntax against its command.
struct PARSED {
  int index = -1;
  int status = TCL_ERROR;
  bool answered = false;
  // The parsed arguments refer to their command: it lives as long as they do.
  std::unique_ptr<ATCL_CMD> command;
  ATCL_ARGS args;
};

void parse(const std::string& line, PARSED* p) {
  int count = 0;
  const char** words = nullptr;
  ASSERT_EQ(Tcl_SplitList(nullptr, line.c_str(), &count, &words), TCL_OK) << line;
  p->index = command_index(words[0]);
  ASSERT_GE(p->index, 0) << line;
  p->command = std::make_unique<ATCL_CMD>(cpfq_tcl_command_definition(p->index));
  p->status = p->args.process_tcl_command_arguments(p->command.get(), &p->answered, count, words);
  Tcl_Free(reinterpret_cast<char*>(words));
}

TEST(CpfqTclArgs, CommandTableInItsOrder) {
  const char* const expected[CPFQ_N_TCL_COMMANDS] = {
      "cpfq_frame_trigger_open_cof_file", "cpfq_frame_trigger_save_cof_file",
      "cpfq_frame_trigger_programming_file_type_selection", "cpfq_frame_trigger_configuration_device_selection",
      "cpfq_frame_trigger_mode_selection", "cpfq_frame_trigger_options", "cpfq_frame_trigger_advanced",
      "cpfq_frame_trigger_output_filename", "cpfq_frame_trigger_output_filename_lineedit",
      "cpfq_frame_trigger_add_sof_data", "cpfq_frame_trigger_add_hex", "cpfq_frame_trigger_file_tree_selection",
      "cpfq_frame_trigger_add_file", "cpfq_frame_trigger_add_device", "cpfq_frame_trigger_remove",
      "cpfq_frame_trigger_up", "cpfq_frame_trigger_down", "cpfq_frame_trigger_properties",
      "cpfq_frame_trigger_properties_dlg", "cpfq_bse_dlg_trigger_set_properties", "cpfq_bse_dlg_trigger_open_keyfile",
      "cpfq_bse_dlg_trigger_ok", "cpfq_frame_trigger_generate", "cpfq_frame_trigger_close",
      "cpfq_dlg_trigger_file_dialog", "cpfq_dlg_trigger_add_device", "cpfq_dlg_trigger_options_dialog",
      "cpfq_dlg_trigger_hex_dialog", "cpfq_dlg_trigger_soff_properties", "cpfq_dlg_trigger_sofd_properties",
      "cpfq_dlg_trigger_bse_properties", "cpfq_dlg_trigger_bse_add_key", "cpfq_dlg_trigger_bse_edit_key",
      "cpfq_dlg_trigger_bse_use_keyfile", "cpfq_dlg_trigger_open_file_dialog", "cpfq_modal_dialog_accept",
      "cpfq_modal_dialog_recursive_accept"};
  for (int i = 0; i < CPFQ_N_TCL_COMMANDS; ++i) {
    EXPECT_STREQ(cpfq_tcl_command_name(i), expected[i]);
    const ATCL_CMD_DEFINITION* d = cpfq_tcl_command_definition(i);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->package, "cpfq");
    EXPECT_STREQ(d->name, expected[i]);
    // Options sorted by name; the value functions only where a word list is.
    bool enumerated = false;
    for (const ATCL_OPTION_DEFINITION* o = d->options; o->option != 0; ++o) {
      if (o[1].option != 0) {
        EXPECT_LT(o->option, o[1].option) << expected[i];
      }
      enumerated = enumerated || o->legal_values != nullptr;
    }
    EXPECT_EQ(d->name_to_value != nullptr, enumerated) << expected[i];
  }
  EXPECT_EQ(cpfq_tcl_command_definition(CPFQ_N_TCL_COMMANDS), nullptr);
}

struct NAME_CASE {
  const char* command;
  const char* name;
  int option;
};

TEST(CpfqTclArgs, OptionNamesAndTheirAbbreviations) {
  const NAME_CASE cases[] = {
      // Exact names, the help options and the "no name" answer.
      {"cpfq_frame_trigger_open_cof_file", "path", CPFQ_ARG_PATH},
      {"cpfq_frame_trigger_open_cof_file", "h", CPFQ_ARG_H},
      {"cpfq_frame_trigger_open_cof_file", "long_help", CPFQ_ARG_LONG_HELP},
      {"cpfq_frame_trigger_open_cof_file", "", CPFQ_ARG_NO_NAME},
      // Unique prefixes of a command with the single option -path.
      {"cpfq_frame_trigger_open_cof_file", "p", CPFQ_ARG_PATH},
      {"cpfq_frame_trigger_open_cof_file", "pat", CPFQ_ARG_PATH},
      {"cpfq_frame_trigger_open_cof_file", "he", CPFQ_ARG_HELP},
      {"cpfq_frame_trigger_open_cof_file", "hel", CPFQ_ARG_HELP},
      {"cpfq_frame_trigger_open_cof_file", "l", CPFQ_ARG_LONG_HELP},
      {"cpfq_frame_trigger_open_cof_file", "long_hel", CPFQ_ARG_LONG_HELP},
      {"cpfq_frame_trigger_open_cof_file", "paths", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_open_cof_file", "PATH", CPFQ_ARG_NONE},
      {"cpfq_dlg_trigger_hex_dialog", "pat", CPFQ_ARG_PATH},
      {"cpfq_bse_dlg_trigger_open_keyfile", "pat", CPFQ_ARG_PATH},
      {"cpfq_bse_dlg_trigger_open_keyfile", "k", CPFQ_ARG_KEY},
      // Prefixes that begin two names are refused.
      {"cpfq_dlg_trigger_open_file_dialog", "p", CPFQ_ARG_NONE},
      {"cpfq_dlg_trigger_open_file_dialog", "pa", CPFQ_ARG_NONE},
      {"cpfq_dlg_trigger_open_file_dialog", "pat", CPFQ_ARG_NONE},
      {"cpfq_dlg_trigger_open_file_dialog", "path", CPFQ_ARG_NONE},
      {"cpfq_dlg_trigger_open_file_dialog", "path2", CPFQ_ARG_PATH2},
      {"cpfq_frame_trigger_properties", "he", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_properties", "hel", CPFQ_ARG_HELP},
      {"cpfq_frame_trigger_properties", "p", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_properties", "pa", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_properties", "pag", CPFQ_ARG_PAGE},
      {"cpfq_frame_trigger_properties", "ad", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_properties", "add", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_properties", "add_", CPFQ_ARG_ADD_KEY_ENTRY},
      {"cpfq_frame_trigger_properties", "addr", CPFQ_ARG_ADDRESS_MODE},
      {"cpfq_frame_trigger_properties", "hex_", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_properties", "hex_s", CPFQ_ARG_HEX_START},
      {"cpfq_bse_dlg_trigger_set_properties", "s", CPFQ_ARG_SAME_KEY},
      {"cpfq_bse_dlg_trigger_set_properties", "same", CPFQ_ARG_SAME_KEY},
      {"cpfq_bse_dlg_trigger_set_properties", "same_ke", CPFQ_ARG_SAME_KEY},
      {"cpfq_bse_dlg_trigger_set_properties", "u", CPFQ_ARG_USE_KEY},
      {"cpfq_bse_dlg_trigger_set_properties", "c", CPFQ_ARG_COMPRESSION},
      // Another command's option name: refused, unless it is an unambiguous
      // prefix of one of this command's options.
      {"cpfq_frame_trigger_open_cof_file", "device", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_advanced", "path", CPFQ_ARG_NONE},
      {"cpfq_frame_trigger_advanced", "he", CPFQ_ARG_HELP},
      {"cpfq_dlg_trigger_bse_add_key", "path", CPFQ_ARG_PATH1},
      {"cpfq_dlg_trigger_bse_edit_key", "path", CPFQ_ARG_PATH1},
      {"cpfq_dlg_trigger_bse_add_key", "key", CPFQ_ARG_NONE},
  };
  for (const NAME_CASE& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " -" + c.name);
    const int index = command_index(c.command);
    EXPECT_EQ(cpfq_auto_name_to_option(index, c.name), c.option);
    EXPECT_EQ(cpfq_tcl_command_definition(index)->name_to_option(c.name), c.option);
  }
}

TEST(CpfqTclArgs, ValueWordsOnlyInFullAndIllegalNumbersStop) {
  EXPECT_EQ(cpfq_auto_name_to_value("relative"), CPFQ_VALUE_RELATIVE);
  EXPECT_EQ(cpfq_auto_name_to_value("two"), CPFQ_VALUE_TWO);
  EXPECT_EQ(cpfq_auto_name_to_value("t"), CPFQ_VALUE_NONE);
  EXPECT_EQ(cpfq_auto_name_to_value("True"), CPFQ_VALUE_NONE);
  EXPECT_EQ(cpfq_auto_name_to_value(""), CPFQ_VALUE_NO_VALUE);
  EXPECT_EQ(cpfq_auto_name_to_value(nullptr), CPFQ_VALUE_NO_VALUE);
  EXPECT_STREQ(cpfq_auto_value_to_name(CPFQ_VALUE_ABSOLUTE), "absolute");
  EXPECT_STREQ(cpfq_auto_argument_to_name(CPFQ_ARG_USE_KEY), "use_key");

  MSG_CAPTURE capture;
  const struct {
    int number;
    bool option;
    const char* condition;
  } illegal[] = {{0, true, "The calling function has passed an illegal CPFQ_AUTO_ARGUMENT_ENUM"},
                 {28, true, "The calling function has passed an illegal CPFQ_AUTO_ARGUMENT_ENUM"},
                 {0, false, "The calling function has passed an illegal CPFQ_AUTO_VALUE_ENUM"},
                 {12, false, "The calling function has passed an illegal CPFQ_AUTO_VALUE_ENUM"}};
  for (const auto& c : illegal) {
    try {
      if (c.option)
        cpfq_auto_argument_to_name(c.number);
      else
        cpfq_auto_value_to_name(c.number);
      ADD_FAILURE() << c.number << " was accepted";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, c.condition);
      EXPECT_EQ(e.module, "CPFQ");
      EXPECT_EQ(e.source, "cpfq_tcl_args_auto");
    }
  }
}

TEST(CpfqTclArgs, ParserRefusalsOfThePackagesCommands) {
  const char* const refused[] = {
      "cpfq_dlg_trigger_file_dialog",                      // -path is required
      "cpfq_dlg_trigger_file_dialog -cd_path x",           // likewise
      "cpfq_dlg_trigger_add_device -family F",             // -device is required
      "cpfq_frame_trigger_properties -compression t",      // value words only in full
      "cpfq_frame_trigger_properties -he 1",               // ambiguous
      "cpfq_frame_trigger_programming_file_type_selection -index one",
      "cpfq_frame_trigger_advanced -path x",               // another command's option
      "cpfq_dlg_trigger_open_file_dialog -pat x",
      "cpfq_bse_dlg_trigger_open_keyfile -key three",
      "cpfq_frame_trigger_file_tree_selection",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    PARSED p;
    parse(line, &p);
    EXPECT_EQ(p.status, TCL_ERROR);
    EXPECT_FALSE(p.answered);
  }
  for (const char* line : {"cpfq_frame_trigger_properties -hel", "cpfq_dlg_trigger_file_dialog -h",
                           "cpfq_modal_dialog_accept -long_hel", "cpfq_frame_trigger_generate -l"}) {
    SCOPED_TRACE(line);
    PARSED p;
    parse(line, &p);
    EXPECT_EQ(p.status, TCL_OK);
    EXPECT_TRUE(p.answered);
  }
}

struct SCRIPT_CASE {
  const char* line;
  bool armed;
  const char* script;
};

TEST(CpfqTclArgs, ArmedScriptOfEveryCommandThatArms) {
  const SCRIPT_CASE cases[] = {
      // The commands with -path arm the file dialog.
      {"cpfq_frame_trigger_open_cof_file -path a.cof", true, "cpfq_dlg_trigger_file_dialog -path a.cof"},
      {"cpfq_frame_trigger_save_cof_file -pat b.cof", true, "cpfq_dlg_trigger_file_dialog -path b.cof"},
      {"cpfq_frame_trigger_output_filename -path out.pof", true, "cpfq_dlg_trigger_file_dialog -path out.pof"},
      {"cpfq_frame_trigger_add_file -path {}", true, "cpfq_dlg_trigger_file_dialog -path {}"},
      // Paths that Tcl would otherwise split or substitute arrive as one word.
      {"cpfq_frame_trigger_add_file -path {/my dir/top.sof}", true,
       "cpfq_dlg_trigger_file_dialog -path {/my dir/top.sof}"},
      {"cpfq_frame_trigger_add_file -path {a[exit]$b.sof}", true,
       "cpfq_dlg_trigger_file_dialog -path {a[exit]$b.sof}"},
      {"cpfq_frame_trigger_add_file -path q\\\"\\{x.sof", true,
       "cpfq_dlg_trigger_file_dialog -path q\\\"\\{x.sof"},
      {"cpfq_frame_trigger_options", true, ""},
      {"cpfq_frame_trigger_options -start_hex 0x100", true, "cpfq_dlg_trigger_options_dialog -start_hex 0x100"},
      {"cpfq_frame_trigger_advanced", true, "cpfq_modal_dialog_accept"},
      {"cpfq_frame_trigger_generate", true, "cpfq_modal_dialog_recursive_accept"},
      {"cpfq_frame_trigger_add_sof_data", false, ""},
      {"cpfq_frame_trigger_remove", false, ""},
      {"cpfq_frame_trigger_properties_dlg", false, ""},
      // HEX data: the start address goes only with relative addressing.
      {"cpfq_frame_trigger_add_hex", true, "cpfq_dlg_trigger_hex_dialog"},
      {"cpfq_frame_trigger_add_hex -hex_start 10", true, "cpfq_dlg_trigger_hex_dialog"},
      {"cpfq_frame_trigger_add_hex -hex_address_mode absolute -hex_start 10 -path d.hex", true,
       "cpfq_dlg_trigger_hex_dialog -hex_address_mode absolute -path d.hex"},
      {"cpfq_frame_trigger_add_hex -path d.hex -hex_start 10 -hex_address_mode relative", true,
       "cpfq_dlg_trigger_hex_dialog -hex_address_mode relative -hex_start 10 -path d.hex"},
      // Add Device: family before device, each only when given.
      {"cpfq_frame_trigger_add_device -family F", true, "cpfq_dlg_trigger_add_device -family F"},
      {"cpfq_frame_trigger_add_device -device D -family {Fam ily}", true,
       "cpfq_dlg_trigger_add_device -family {Fam ily} -device D"},
      {"cpfq_frame_trigger_add_device", true, "cpfq_dlg_trigger_add_device"},
      // Properties: the first matching case chooses the dialog command.
      {"cpfq_frame_trigger_properties -compression true -page 1", true,
       "cpfq_dlg_trigger_soff_properties -compression true"},
      {"cpfq_frame_trigger_properties -compression false -add_key_entry -path1 k", true,
       "cpfq_dlg_trigger_soff_properties -compression false -path1 k"},
      {"cpfq_frame_trigger_properties -page 1 3 -address_mode block -start_hex 10 -end_hex 20", true,
       "cpfq_dlg_trigger_sofd_properties -page 1 3 -address_mode block -start_hex 10 -end_hex 20"},
      {"cpfq_frame_trigger_properties -address_mode start -start_hex 10 -end_hex 20", true,
       "cpfq_dlg_trigger_sofd_properties -address_mode start -start_hex 10"},
      {"cpfq_frame_trigger_properties -address_mode auto -start_hex 10", true,
       "cpfq_dlg_trigger_sofd_properties -address_mode auto"},
      {"cpfq_frame_trigger_properties -start_hex 100", true, "cpfq_dlg_trigger_sofd_properties"},
      {"cpfq_frame_trigger_properties -end_hex 100 -hex_start 5", true, "cpfq_dlg_trigger_sofd_properties"},
      {"cpfq_frame_trigger_properties -hex_start 100", true, "cpfq_dlg_trigger_hex_dialog"},
      {"cpfq_frame_trigger_properties -hex_address_mode relative -hex_start 100", true,
       "cpfq_dlg_trigger_hex_dialog -hex_address_mode relative -hex_start 100"},
      {"cpfq_frame_trigger_properties -hex_address_mode absolute -add_key_entry", true,
       "cpfq_dlg_trigger_hex_dialog -hex_address_mode absolute"},
      {"cpfq_frame_trigger_properties -add_key_entry -key_file same -path1 k1", true,
       "cpfq_dlg_trigger_bse_properties -add_key_entry -path1 k1"},
      {"cpfq_frame_trigger_properties -key_file diff -path1 k1 -path2 k2 -method 2", true,
       "cpfq_dlg_trigger_bse_use_keyfile -key_file diff -path1 k1 -path2 k2 -method 2"},
      {"cpfq_frame_trigger_properties -key_file same -method 0x0", true,
       "cpfq_dlg_trigger_bse_use_keyfile -key_file same -method 0"},
      {"cpfq_frame_trigger_properties", true, ""},
      {"cpfq_frame_trigger_properties -path2 k2", true, "-path2 k2"},
      // The encryption dialog shown without blocking.
      {"cpfq_bse_dlg_trigger_open_keyfile -key two", true, ""},
      {"cpfq_bse_dlg_trigger_open_keyfile -path k.key -cd_path /keys", true,
       "cpfq_dlg_trigger_file_dialog -path k.key -cd_path /keys"},
      {"cpfq_bse_dlg_trigger_ok -ok true", true, "cpfq_modal_dialog_accept"},
      {"cpfq_bse_dlg_trigger_set_properties -encrypt true", false, ""},
      // Dialog commands that arm the next step.
      {"cpfq_dlg_trigger_file_dialog -path a", false, ""},
      {"cpfq_dlg_trigger_file_dialog -path a -cd_path b", true, "cpfq_dlg_trigger_file_dialog -path a"},
      {"cpfq_dlg_trigger_file_dialog -path {} -cd_path b", true, "cpfq_modal_dialog_accept"},
      {"cpfq_dlg_trigger_open_file_dialog -path1 a", true, "cpfq_dlg_trigger_bse_add_key"},
      {"cpfq_dlg_trigger_open_file_dialog -path1 a -path2 b", true, "cpfq_dlg_trigger_file_dialog -path b"},
      {"cpfq_dlg_trigger_hex_dialog -hex_start 5", false, ""},
      {"cpfq_dlg_trigger_hex_dialog -path d.hex", true, "cpfq_dlg_trigger_file_dialog -path d.hex"},
      {"cpfq_dlg_trigger_bse_properties", true, ""},
      {"cpfq_dlg_trigger_bse_properties -add_key_entry", true, "cpfq_dlg_trigger_bse_add_key -path1 {}"},
      {"cpfq_dlg_trigger_bse_properties -add_key_entry -path1 k", true, "cpfq_dlg_trigger_bse_add_key -path1 k"},
      {"cpfq_dlg_trigger_bse_add_key", true, "cpfq_dlg_trigger_bse_edit_key"},
      {"cpfq_dlg_trigger_bse_add_key -path k", true, "cpfq_dlg_trigger_bse_edit_key -path1 k"},
      // The save dialog that follows the edit is never left without a script.
      {"cpfq_dlg_trigger_bse_edit_key", true, "cpfq_dlg_trigger_open_file_dialog"},
      {"cpfq_dlg_trigger_bse_edit_key -path1 k", true, "cpfq_dlg_trigger_open_file_dialog -path1 k"},
      {"cpfq_dlg_trigger_bse_use_keyfile", true, ""},
      {"cpfq_dlg_trigger_bse_use_keyfile -path1 a -path2 b -method 1", true,
       "cpfq_dlg_trigger_open_file_dialog -path1 a -path2 b"},
      {"cpfq_dlg_trigger_bse_use_keyfile -path2 b", true, "cpfq_dlg_trigger_open_file_dialog -path2 b"},
      {"cpfq_dlg_trigger_options_dialog -start_hex 5", false, ""},
      {"cpfq_modal_dialog_accept", false, ""},
      {"cpfq_modal_dialog_recursive_accept", true, "cpfq_modal_dialog_recursive_accept"},
  };
  for (const SCRIPT_CASE& c : cases) {
    SCOPED_TRACE(c.line);
    PARSED p;
    parse(c.line, &p);
    ASSERT_EQ(p.status, TCL_OK) << p.args.get_message();
    const CPFQ_ARMED_SCRIPT script = cpfq_tcl_armed_script(p.index, p.args);
    EXPECT_EQ(script.armed, c.armed);
    EXPECT_EQ(script.text, c.script);
  }
}

}  // namespace cpfq_tcl_args_test
