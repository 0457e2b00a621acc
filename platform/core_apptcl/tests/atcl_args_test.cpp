/*
 * Checks option parsing through a small command "demo", and how the application's interpreter is
 * created, adopted and let go. A helper splits a line into words, parses them and leaves status,
 * help flag and reader object in one record for the test to inspect. The interpreter is shared by
 * the whole process, so a test that sets one must also leave none behind for the next.
 */
#include "atcl_args.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core_apptcl.h"

namespace atcl_args_test {

// A command "demo" with one option of every kind:
//   -count integer (required), -items list, -kind alpha/beta, -name text,
//   -quiet flag.
enum { H = 1, HELP, LONG_HELP, COUNT, ITEMS, KIND, NAME, QUIET, NO_NAME };
// GAMMA has a name but is missing from kKinds, so the tests can tell a known word that the option
// does not accept from an unknown one. NO_VALUE is the answer for an empty word.
enum { ALPHA = 1, BETA, GAMMA, NO_VALUE };
// Indexed by the enumeration above, so names and enumerators must stay in the same order.
const char* const kOptionNames[] = {"", "h", "help", "long_help", "count", "items", "kind", "name", "quiet"};
const char* const kValueNames[] = {"", "alpha", "beta", "gamma"};

const char* option_to_name(int option) { return option > 0 && option < NO_NAME ? kOptionNames[option] : ""; }
// Matches whole names only, so demo accepts no abbreviations. An empty name gives NO_NAME, which
// differs from 0 and has no record.
int name_to_option(const char* name) {
  if (name == nullptr || *name == '\0') return NO_NAME;
  for (int i = 1; i < NO_NAME; ++i)
    if (std::strcmp(kOptionNames[i], name) == 0) return i;
  return 0;
}
const char* value_to_name(int value) { return value > 0 && value < NO_VALUE ? kValueNames[value] : ""; }
int name_to_value(const char* name) {
  if (name == nullptr || *name == '\0') return NO_VALUE;
  for (int i = 1; i < NO_VALUE; ++i)
    if (std::strcmp(kValueNames[i], name) == 0) return i;
  return 0;
}

const int kKinds[] = {ALPHA, BETA, 0};
// The fourth member is `optional`: only -count has 0 there and is required. The last record ends
// the list.
const ATCL_OPTION_DEFINITION kOptions[] = {
    {COUNT, ATCL_ARG_INT, 0, 0, nullptr}, {ITEMS, ATCL_ARG_MULT, 0, 1, nullptr},
    {KIND, ATCL_ARG_ONE, 0, 1, kKinds},   {NAME, ATCL_ARG_ONE, 0, 1, nullptr},
    {QUIET, ATCL_ARG_FLAG, 0, 1, nullptr}, {0, 0, 0, 0, nullptr}};
const ATCL_CMD_DEFINITION kDemo = {"demo", "demo", option_to_name, name_to_option, value_to_name,
                                   name_to_value, kOptions, "Does nothing."};

// Splitting at spaces cannot give an empty word, so '' in a line stands for one. "demo" comes
// first because the parser starts at argv[1].
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out{"demo"};
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w == "''" ? std::string() : w);
  return out;
}

struct Parsed {
  int status;
  bool answered;
  ATCL_ARGS args;
};

void parse(const std::string& line, Parsed* p) {
  // Static because ATCL_ARGS keeps the pointer, and get_enum_arg_option uses it after this
  // function has returned.
  static const ATCL_CMD command(&kDemo);
  std::vector<std::string> w = words(line);
  // Points into the strings of w, which stay unchanged until the call returns; the parser stores
  // copies of the words.
  std::vector<const char*> argv;
  for (const std::string& s : w) argv.push_back(s.c_str());
  p->status = p->args.process_tcl_command_arguments(&command, &p->answered, static_cast<int>(argv.size()), argv.data());
}

struct RefusalCase {
  const char* line;
  const char* message;
};

TEST(AtclArgs, RefusesWhatTheDefinitionDoesNotAllow) {
  // The integers fail at different steps. 99999999999 is stopped in the digit loop, while
  // 2147483648 passes the limit there and is refused by the range check after the sign. "0x" has
  // no digits, and 0b102 has a digit outside its base.
  const RefusalCase cases[] = {
      {"", "missing required option \"-count\" to demo"},
      {"-name x", "missing required option \"-count\" to demo"},
      {"-count 1 -colour red", "unknown or ambiguous option \"-colour\" to demo"},
      {"-count 1 -", "unexpected argument \"-\" to demo"},
      {"-count 1 loose", "unexpected argument \"loose\" to demo"},
      {"-count", "option \"-count\" needs a value"},
      {"-count ten", "expected integer but got \"ten\" for option \"-count\""},
      {"-count 1.5", "expected integer but got \"1.5\" for option \"-count\""},
      {"-count 99999999999", "expected integer but got \"99999999999\" for option \"-count\""},
      {"-count 2147483648", "expected integer but got \"2147483648\" for option \"-count\""},
      {"-count 0x", "expected integer but got \"0x\" for option \"-count\""},
      {"-count 0b102", "expected integer but got \"0b102\" for option \"-count\""},
      {"-count 12a", "expected integer but got \"12a\" for option \"-count\""},
      {"-count ''", "expected integer but got \"\" for option \"-count\""},
      {"-count 1 -kind gamma", "bad value \"gamma\" for option \"-kind\": must be alpha or beta"},
      {"-count 1 -kind alp", "bad value \"alp\" for option \"-kind\": must be alpha or beta"},
      {"-count 1 -kind ALPHA", "bad value \"ALPHA\" for option \"-kind\": must be alpha or beta"},
      {"-count 1 -kind ''", "bad value \"\" for option \"-kind\": must be alpha or beta"},
      {"-count 1 -items", "option \"-items\" needs a value"},
      {"-count 1 -items -quiet", "option \"-items\" needs a value"},
      {"-quiet -count 2 -name", "option \"-name\" needs a value"},
  };
  for (const RefusalCase& c : cases) {
    // Names the line in a failure, since the cases share the same checks.
    SCOPED_TRACE(c.line);
    Parsed p;
    parse(c.line, &p);
    EXPECT_EQ(p.status, TCL_ERROR);
    EXPECT_FALSE(p.answered);
    EXPECT_EQ(p.args.get_message(), c.message);
  }
}

TEST(AtclArgs, ReadsEveryKindAndDefaultsWhatIsAbsent) {
  Parsed p;
  // -2 stays in the list because a digit follows its "-", whereas -kind ends the list. -count
  // comes last to show that a required option may stand anywhere.
  parse("-quiet -items 1 -2 three -kind beta -name -x -count 0x10", &p);
  ASSERT_EQ(p.status, TCL_OK) << p.args.get_message();
  EXPECT_FALSE(p.answered);
  bool given = false;
  EXPECT_EQ(p.args.get_int_arg_option(COUNT, &given), 16);
  EXPECT_TRUE(given);
  EXPECT_TRUE(p.args.get_no_arg_option(QUIET));
  EXPECT_EQ(p.args.get_enum_arg_option(KIND), BETA);
  EXPECT_EQ(p.args.get_one_arg_option(NAME), "-x");  // a value may begin with "-"
  ASSERT_NE(p.args.get_mult_arg_option(ITEMS), nullptr);
  EXPECT_EQ(*p.args.get_mult_arg_option(ITEMS), (std::vector<std::string>{"1", "-2", "three"}));

  // The prefixes work out as 0o17 = 8 + 7 = 15, 0b101 = 4 + 1 = 5 and 0XfF = 15 * 16 + 15 = 255,
  // while 007 stays decimal. The smallest int is written as a difference because 2147483648 does
  // not fit an int literal.
  const struct {
    const char* word;
    int value;
  } integers[] = {{"-3", -3}, {"+7", 7}, {"0o17", 15}, {"0b101", 5}, {"0XfF", 255},
                  {"-2147483648", -2147483647 - 1}, {"2147483647", 2147483647}, {"007", 7}};
  for (const auto& c : integers) {
    Parsed p;
    parse(std::string("-count ") + c.word, &p);
    EXPECT_EQ(p.status, TCL_OK) << c.word;
    EXPECT_EQ(p.args.get_int_arg_option(COUNT, nullptr), c.value) << c.word;
  }

  Parsed bare;
  parse("-count -3", &bare);
  ASSERT_EQ(bare.status, TCL_OK) << bare.args.get_message();
  EXPECT_FALSE(bare.args.get_no_arg_option(QUIET));
  // Nothing was stored for -kind, so the reader asks name_to_value about an empty word and gets
  // NO_VALUE.
  EXPECT_EQ(bare.args.get_enum_arg_option(KIND), NO_VALUE);
  EXPECT_EQ(bare.args.get_one_arg_option(NAME), "");
  EXPECT_EQ(bare.args.get_mult_arg_option(ITEMS), nullptr);
  // Set to true first, so the check below proves that the reader writes false.
  given = true;
  EXPECT_EQ(bare.args.get_int_arg_option(NAME, &given), 0);
  EXPECT_FALSE(given);
}

TEST(AtclArgs, HelpIsAnsweredBeforeRequiredOptionsAreChecked) {
  Parsed h, help, long_help, late;
  parse("-h", &h);
  parse("-help", &help);
  parse("-long_help", &long_help);
  // "nonsense" would be refused if it were read; the parse stops at -help before reaching it.
  parse("-count 1 -kind beta -help -kind nonsense", &late);
  for (Parsed* p : {&h, &help, &long_help, &late}) {
    EXPECT_EQ(p->status, TCL_OK);
    EXPECT_TRUE(p->answered);
  }
  const std::string usage =
      "Usage: demo [-h | -help | -long_help] -count <integer> [-items <text> ...] [-kind <text>] [-name <text>] "
      "[-quiet]";
  EXPECT_EQ(h.args.get_message(), usage);
  // rfind with position 0 compares only the start, so the option lines that follow are left open.
  EXPECT_EQ(help.args.get_message().rfind(usage + "\nDoes nothing.\n  -count <integer>  (required)", 0), 0u);
  // Plain -help must not list the words of -kind; only -long_help does.
  EXPECT_EQ(help.args.get_message().find("alpha"), std::string::npos);
  EXPECT_NE(long_help.args.get_message().find("-kind <text>  (optional)  one of: alpha beta"), std::string::npos);
  // The options read before -help leave no trace in the help text.
  EXPECT_EQ(late.args.get_message(), help.args.get_message());
}

TEST(AtclArgs, ResultGoesToTheApplicationInterpreter) {
  // With an interpreter present, refusals and help texts must both show up as its result.
  Tcl_Interp* interp = atcl_create_interpreter();
  Parsed p;
  parse("-count x", &p);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "expected integer but got \"x\" for option \"-count\"");
  // Uses the same Parsed again: the new parse replaces the earlier message.
  parse("-h", &p);
  EXPECT_EQ(std::string(Tcl_GetStringResult(interp)).rfind("Usage: demo", 0), 0u);
  // Leaves no interpreter behind; the next test could not adopt one otherwise.
  atcl_delete_interpreter();
}

TEST(AtclArgs, AnAdoptedInterpreterIsLetGoWhenItIsDeleted) {
  Tcl_Interp* shell = Tcl_CreateInterp();
  EXPECT_EQ(atcl_adopt_interpreter(shell), shell);
  EXPECT_EQ(atcl_get_interpreter(), shell);
  Tcl_Interp* other = Tcl_CreateInterp();
  EXPECT_EQ(atcl_adopt_interpreter(other), shell);  // one at a time
  Tcl_DeleteInterp(other);
  // Deleting the shell runs the callback set at adoption, which is what clears the application's
  // pointer. Deleting `other` has no such effect, as it was never adopted.
  Tcl_DeleteInterp(shell);
  EXPECT_EQ(atcl_get_interpreter(), nullptr);

  // Let go without deleting it: the interpreter stays usable.
  Tcl_Interp* kept = Tcl_CreateInterp();
  atcl_adopt_interpreter(kept);
  // Only withdraws the callback and forgets the pointer. The script run below shows that the
  // interpreter still works, and the test deletes it itself because it remains the owner.
  atcl_delete_interpreter();
  EXPECT_EQ(atcl_get_interpreter(), nullptr);
  EXPECT_EQ(Tcl_Eval(kept, "set x 5"), TCL_OK);
  Tcl_DeleteInterp(kept);
}

}  // namespace atcl_args_test
