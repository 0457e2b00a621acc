// The parser's tree as seen through the item list, syntax errors and the
// stack limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "parse_tree.h"
#include "test_support.h"

namespace fpc::test {
namespace {

// Parses and linearises `program`; returns the items without the final
// empty one.
std::vector<std::string> items_of(Session& session) {
  // The walk reads the tree that the parser leaves in session.cc, so the two calls cannot change
  // places. Parse errors are not checked here, so that a test of a faulty program can still look
  // at its items.
  nfx_parse_program(session.cc);
  nfx_walk_parse_tree(session.cc);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < session.cc.items.size(); ++i) items.push_back(session.cc.items.at(i));
  EXPECT_FALSE(items.empty());
  // The walk closes the list with an empty item. It is checked and removed, so that expected lists
  // end at the last real item; the test for emptiness keeps back() and pop_back() off an empty
  // vector.
  if (!items.empty()) {
    EXPECT_EQ(items.back(), "");
    items.pop_back();
  }
  return items;
}

// For programs that must parse cleanly: any counted syntax error fails the test and shows the
// compiler's messages. Tests that expect errors pass a Session of their own to the other overload.
std::vector<std::string> items_of(const std::string& program) {
  Session session(program);
  std::vector<std::string> items = items_of(session);
  EXPECT_EQ(session.cc.parse_errors, 0) << session.out.str();
  return items;
}

// The items between the statement's "B:=expression T:=" and its end.
std::vector<std::string> expression_items(const std::string& statement) {
  // The statement stands alone in main, so the first "T:=" is its assignment. Operands must be a,
  // b or x for the program to declare them.
  std::vector<std::string> items =
      items_of("float a, b, x;\nvoid main() { " + statement + " }\n");
  auto first = std::find(items.begin(), items.end(), "T:=");
  auto last = std::find(items.begin(), items.end(), "T:end_expr_stat");
  // A missing marker gives an empty list, which then fails the caller's comparison, since no
  // caller expects an empty expression.
  if (first == items.end() || last == items.end()) return {};
  return std::vector<std::string>(first + 1, last);
}

// Pins the whole list for a small program, labels included. The source says bb * aa but the list
// has "OP:*", aa, bb, because the right operand comes first.
TEST(Parser, WorkedExampleGivesItsItemList) {
  const std::vector<std::string> expected = {
      "B:tran_unit ext_decl", "S:Declaration", "B:decl_spec init_decl_list", "T:Type_Float",
      "B:init_decl_list,init_decl", "T:IDENTIFIER", "aa", "T:IDENTIFIER", "bb", "S:END",
      "B:decl_spec decl comp_stat", "T;Type_Void", "B:decl comp_stat", "B:direct_decl()",
      "T:IDENTIFIER", "main", "B:{decl_list,statement_list}", "{", "S:Declaration",
      "B:decl_spec init_decl_list", "T:Type_Float", "T:IDENTIFIER", "t", "S:END",
      "T:start_expr_stat", "B:assignment_expression", "T:IDENTIFIER", "t", "B:=expression",
      "T:=", "OP:*", "T:IDENTIFIER", "aa", "T:IDENTIFIER", "bb", "T:end_expr_stat", "}"};
  EXPECT_EQ(items_of("float aa, bb;\nvoid main()\n{\n  float t;\n  t = bb * aa;\n}\n"), expected);
}

TEST(Parser, OperandOrderInTheItemList) {
  using V = std::vector<std::string>;
  const V a = {"T:IDENTIFIER", "a"};
  const V b = {"T:IDENTIFIER", "b"};
  auto cat = [](std::initializer_list<V> parts) {
    V all;
    for (const V& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // Arithmetic operators and shifts put the right operand first.
  EXPECT_EQ(expression_items("x = a + b;"), cat({{"OP:+"}, b, a}));
  // Order matters to whoever reads the items here: "OP:/" followed by b and then a means a / b,
  // not b / a.
  EXPECT_EQ(expression_items("x = a / b;"), cat({{"OP:/"}, b, a}));
  EXPECT_EQ(expression_items("x = a << b;"), cat({{"OP:<<"}, b, a}));
  // Comparisons keep the source order.
  EXPECT_EQ(expression_items("x = a < b;"), cat({{"OP:a<b"}, a, b}));
  // Parentheses shape the tree but add no item of their own.
  EXPECT_EQ(expression_items("x = (a);"), a);
  EXPECT_EQ(expression_items("x = -2.5;"),
            (V{"OP:unaryoperator castexpression", "UOP:-", "T:FLOAT_CONSTANT", "2.5"}));
  // Unlike arithmetic operands, call arguments keep their source order: a comes before 3.
  EXPECT_EQ(expression_items("x = ldexp(a, 3);"),
            cat({{"B:function(args)", "T:IDENTIFIER", "ldexp"}, a, {"T:INTEGER_CONSTANT", "3"}}));
}

TEST(Parser, ConstructsThatLeaveLittleOrNothing) {
  // Statements inside if and while are dropped with everything in them.
  std::vector<std::string> items = items_of(
      "float x, y;\nvoid main() { if (x) y = x; else x = y; while (y) { x = y; } x = y; }\n");
  // Only the last x = y; survives. The assignments in both branches of the if and in the loop body
  // leave no start marker.
  EXPECT_EQ(std::count(items.begin(), items.end(), "T:start_expr_stat"), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), "T:IDENTIFIER"), 5);  // x, y, main, x, y

  EXPECT_EQ(items_of("float;"), (std::vector<std::string>{"T:Type_Float"}));
  // With two semicolons the unknown type name parses, but the names a and b do not reach the list.
  // With a single one it is a syntax error, as the test of syntax errors shows.
  EXPECT_EQ(items_of("mytype a, b;;"), (std::vector<std::string>{"T:IDENTIFIER", "mytype"}));

  const std::string long_name(40, 'k');
  items = items_of("float " + long_name + ";");
  // A lone declaration gives S:Declaration, its B: label, T:Type_Float and T:IDENTIFIER first, so
  // the name is item 4. Its 40 characters are cut to 31.
  EXPECT_EQ(items[4], long_name.substr(0, 31));

  // A label longer than 31 characters is cut in the item list.
  items = items_of("float f(float x) { }");
  EXPECT_EQ(items[0], "B:decl_spec decl comp_stat");
  items = items_of("float g(a) float a; { }");
  // The full label has 36 characters, so the item ends in "comp". The label of the definition
  // before it has 26 and stays whole.
  EXPECT_EQ(items[0], std::string("B:decl_spec decl decl_list comp_stat").substr(0, 31));
}

TEST(Parser, SyntaxErrorsAreCountedAndParsingGoesOn) {
  Session one("float a, b;\nvoid main() {\n a = b @;\n b = a;\n}\n");
  std::vector<std::string> items = items_of(one);
  EXPECT_EQ(one.cc.parse_errors, 1);
  EXPECT_EQ(one.out.str(), "line 3 error syntax error at @\n");
  // The faulty statement leaves no items, while b = a; after it is still parsed: recovery resumes
  // within the same function body.
  EXPECT_EQ(std::count(items.begin(), items.end(), "T:start_expr_stat"), 1);

  // The undeclared type name followed by one ';' is an error.
  Session type_name("mytype a, b;\nfloat c;\n");
  items = items_of(type_name);
  EXPECT_EQ(type_name.cc.parse_errors, 1);
  EXPECT_EQ(type_name.out.str(), "line 2 error syntax error at float\n");

  // An empty file has nothing to parse: one error and no tree.
  Session empty("");
  nfx_parse_program(empty.cc);
  EXPECT_EQ(empty.cc.parse_errors, 1);
  EXPECT_EQ(empty.out.str(), "line 1 error syntax error at \n");
  // Walking without a tree is allowed and still gives the closing empty item, so readers of the
  // list find its end even after a failed parse.
  nfx_walk_parse_tree(empty.cc);
  ASSERT_EQ(empty.cc.items.size(), 1u);
  EXPECT_EQ(empty.cc.items.at(0), "");
}

TEST(Parser, DeepNestingOverflowsTheParserStack) {
  const std::string deep = "float x;\nvoid main() { x = " + std::string(250, '(') + "x" +
                           std::string(250, ')') + "; }\n";
  Session session(deep);
  EXPECT_EQ(nfx_parse_program(session.cc), 1);
  // An overflow is reported through the return value alone and leaves the count of syntax errors
  // at 0. A caller that looked only at parse_errors would take this program for a good one.
  EXPECT_EQ(session.cc.parse_errors, 0);
  EXPECT_EQ(session.out.str(), "line 2 error pcyacc internal stack overflow at (\n");

  // Nesting well within the stack is fine.
  const std::string moderate = "float x;\nvoid main() { x = " + std::string(40, '(') + "x" +
                               std::string(40, ')') + "; }\n";
  Session fine(moderate);
  EXPECT_EQ(nfx_parse_program(fine.cc), 0);
  EXPECT_EQ(fine.out.str(), "");
}

TEST(Parser, LongProgramsLineariseWithoutDeepRecursion) {
  std::string program = "float a, b;\nvoid main() {\n";
  // A walk that called itself once for each statement would go 20000 calls deep here. Counting the
  // start markers also shows that no statement is lost on the way.
  for (int i = 0; i < 20000; ++i) program += "a = b;\n";
  program += "}\n";
  std::vector<std::string> items = items_of(program);
  EXPECT_EQ(std::count(items.begin(), items.end(), "T:start_expr_stat"), 20000);
}

}  // namespace
}  // namespace fpc::test
