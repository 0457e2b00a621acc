// Declaration records, integer initialisers and variable nodes.
#include "declarations.h"

#include <cstdlib>
#include <ostream>

#include "compilation.h"
#include "lowering.h"

namespace fpc {

namespace {

// All six type items go into a record's type list, but nfx_make_variable_nodes turns only Double,
// Float and Long into a node type.
bool is_type_item(const std::string& text) {
  return nfx_text_is(text, "T:Type_Long") || nfx_text_is(text, "T:Type_Short") || nfx_text_is(text, "T:Type_Char") ||
         nfx_text_is(text, "T:Type_Float") || nfx_text_is(text, "T:Type_Double") || nfx_text_is(text, "T:Type_Int");
}

// Links a new record after the current one and makes it current.
int32_t append_record(Compilation& cc) {
  Declarations& decls = cc.declarations;
  // Read before the new record is made, because that call moves `current`. Records are linked by
  // index, since adding one may move the whole array.
  int32_t previous = decls.current;
  int32_t record = nfx_new_declaration_record(cc);
  decls.records[previous].next = record;
  decls.records[record].previous = previous;
  return record;
}

// The integer constant as C reads it, as a 32-bit value.
int32_t read_integer(Compilation& cc, const std::string& text) {
  uint64_t value = 0;
  if (!nfx_integer_constant_value(text, value)) nfx_fatal(cc, cc.out, "Invalid digit in octal constant " + text);
  // Only the low 32 bits are kept, so 4294967295 reads as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

struct Symbol {
  char op;         // '*', '+', '-', or 0 for a value
  uint32_t value;  // 32-bit wrap-around arithmetic
};

}  // namespace

// The record is left unlinked: append_record joins it to a chain, while a block's first record
// keeps no `previous`. `head` is set once, by the first record made.
int32_t nfx_new_declaration_record(Compilation& cc) {
  Declarations& decls = cc.declarations;
  decls.records.emplace_back();
  int32_t record = static_cast<int32_t>(decls.records.size()) - 1;
  if (decls.head == NFX_NO_RECORD) decls.head = record;
  decls.current = record;
  return record;
}

void nfx_process_declarations(Compilation& cc) {
  cc.declarations = Declarations{};
  // Gives `current` a valid index before the first declaration, which then fills this empty
  // record.
  nfx_new_declaration_record(cc);
  ItemList& items = cc.items;
  for (items.cursor = 0; items.cursor < items.size(); ++items.cursor) {
    const std::string& text = items.at(items.cursor);
    if (nfx_text_is(text, "{")) {
      // A block starts a new chain; every record of the chain before it
      // learns where the next chain begins.
      int32_t previous = cc.declarations.current;
      int32_t record = nfx_new_declaration_record(cc);
      // The walk back ends at the first record of this chain, whose `previous` is unset, so links
      // of earlier chains stay as they are.
      for (int32_t r = previous; r != NFX_NO_RECORD; r = cc.declarations.records[r].previous)
        cc.declarations.records[r].next_block = record;
    } else if (nfx_text_is(text, "S:Declaration")) {
      // Leaves the cursor on "S:END", which the loop's own increment then steps over.
      nfx_process_declaration(cc);
    }
  }
}

void nfx_process_declaration(Compilation& cc) {
  Declarations& decls = cc.declarations;
  ItemList& items = cc.items;
  // A chain's first record is made empty and filled here, so only a chain without declarations
  // holds a record not in use.
  if (decls.records[decls.current].in_use) append_record(cc);
  decls.records[decls.current].in_use = 1;

  int names = 0;
  ++items.cursor;
  while (items.cursor < items.size() && items.at(items.cursor) != "S:END") {
    const std::string& text = items.at(items.cursor);
    // Taken anew for each item, because append_record may move the records.
    DeclarationRecord* record = &decls.records[decls.current];
    if (is_type_item(text)) {
      if (record->type_list == NFX_NO_RECORD) {
        decls.type_lists.emplace_back();
        record->type_list = static_cast<int32_t>(decls.type_lists.size()) - 1;
      }
      decls.type_lists[record->type_list].push_back(text);
    } else if (nfx_text_is(text, "T:Const") || nfx_text_is(text, "T:Volatile")) {
      if (!record->qualifier.empty()) cc.out << "type qualifier already exists";
      record->qualifier = text;
    } else if (nfx_text_is(text, "T:IDENTIFIER")) {
      if (++names > 1) {
        // In `long a, b` both names share one list by index; it is saved first because `record`
        // may dangle after the append.
        int32_t type_list = record->type_list;
        int32_t added = append_record(cc);
        decls.records[added].type_list = type_list;
        decls.records[added].in_use = 1;
      }
      ++items.cursor;
      decls.records[decls.current].name = items.text(items.cursor);
    } else if (nfx_text_is(text, "B:decl=init")) {
      // Steps over the label and the item after it. The call matters here for its printed line and
      // for moving the cursor.
      items.cursor += 2;
      nfx_evaluate_constant(cc);
      // An initialiser cut short by a syntax error may run up to the end of
      // the declaration; the loop must still stop there.
      if (items.cursor >= items.size() || items.at(items.cursor) == "S:END") break;
    }
    ++items.cursor;
  }
}

// Gathers operators and literals in prefix order, passing over other items, then folds them in
// place until one value is left.
int32_t nfx_evaluate_constant(Compilation& cc) {
  ItemList& items = cc.items;
  std::vector<Symbol> symbols;
  while (items.cursor < items.size()) {
    const std::string& text = items.at(items.cursor);
    if (nfx_text_is(text, "T:end_expr") || nfx_text_is(text, "S:END")) break;
    if (nfx_text_is(text, "OP:*") || nfx_text_is(text, "OP:+") || nfx_text_is(text, "OP:-")) {
      // The character after "OP:" is the operator itself.
      symbols.push_back({text[3], 0});
    } else if (nfx_text_is(text, "T:INTEGER_CONSTANT")) {
      ++items.cursor;
      symbols.push_back({0, static_cast<uint32_t>(read_integer(cc, items.text(items.cursor)))});
    }
    ++items.cursor;
  }

  // Reduce operator-value-value triples, scanning cyclically.  A sequence
  // that a whole cycle cannot shorten (a plain name, a division, a
  // floating literal ...) is not a constant: its value is taken as 0.
  std::size_t i = 0;
  std::size_t idle = 0;
  while (symbols.size() > 1 && idle <= symbols.size()) {
    if (i + 2 < symbols.size() && symbols[i].op && !symbols[i + 1].op && !symbols[i + 2].op) {
      uint32_t a = symbols[i + 1].value;
      uint32_t b = symbols[i + 2].value;
      // Subtraction takes the first value from the second: `-`, 3, 10 gives 7.
      uint32_t result = symbols[i].op == '*' ? a * b : symbols[i].op == '+' ? a + b : b - a;
      symbols[i] = {0, result};
      symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    symbols.begin() + static_cast<std::ptrdiff_t>(i) + 3);
      idle = 0;
    } else {
      ++idle;
    }
    // Uses the length after any erase. For `+ * 2 3 4`, position 0 fails, position 1 makes `+ 6
    // 4`, and the wrap to 0 then gives 10.
    if (++i >= symbols.size() - 1) i = 0;
  }
  int32_t result = 0;
  // No symbols at all, or a lone operator, also gives 0.
  if (symbols.size() == 1 && !symbols[0].op) result = static_cast<int32_t>(symbols[0].value);
  cc.out << "Value : " << result;
  return result;
}

void nfx_make_variable_nodes(Compilation& cc) {
  Declarations& decls = cc.declarations;
  cc.variables.clear();
  cc.variables.reserve(decls.records.size());
  for (int32_t chain = decls.head; chain != NFX_NO_RECORD;
       chain = decls.records[chain].next_block) {
    // Stops at once on the empty record of a block that declares nothing; the outer loop still
    // follows its `next_block`.
    for (int32_t r = chain; r != NFX_NO_RECORD && decls.records[r].in_use;
         r = decls.records[r].next) {
      const DeclarationRecord& record = decls.records[r];
      if (record.name.empty()) continue;  // nothing to name a signal after
      int32_t node = nfx_new_node(cc.pool, record.name, 1, 1);
      cc.pool[node].variable = 1;
      // emplace keeps an existing entry, so a name declared again in a later block gets its own
      // node but the index still gives the first.
      cc.variables.emplace(record.name, node);
      if (record.type_list == NFX_NO_RECORD) continue;
      // The last match wins, so Long followed by Double gives "Double"; other types leave the
      // attribute as nfx_new_node set it.
      for (const std::string& type : decls.type_lists[record.type_list]) {
        if (nfx_text_is(type, "T:Type_Double"))
          cc.pool[node].attributes.type = "Double";
        else if (nfx_text_is(type, "T:Type_Float"))
          cc.pool[node].attributes.type = "Float";
        else if (nfx_text_is(type, "T:Type_Long"))
          cc.pool[node].attributes.type = "Long";
      }
    }
  }
}

}  // namespace fpc
