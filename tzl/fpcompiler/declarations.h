// Declaration phase: reads the program's declarations out of the item list
// into chains of declaration records (one chain per block), evaluates
// integer initialisers, and later turns the records into variable nodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "big_memory.h"

namespace fpc {

struct Compilation;

constexpr int32_t NFX_NO_RECORD = -1;

struct DeclarationRecord {
  int32_t next = NFX_NO_RECORD;
  int32_t previous = NFX_NO_RECORD;
  int32_t next_block = NFX_NO_RECORD;  // first record of the next block's chain
  std::string name;
  int32_t type_list = NFX_NO_RECORD;  // shared by all names of one declaration
  std::string qualifier;
  uint32_t in_use = 0;
};

struct Declarations {
  std::vector<DeclarationRecord, BigAllocator<DeclarationRecord>> records;
  // Type lists: the type item texts of one declaration, in order.
  std::vector<std::vector<std::string>> type_lists;
  int32_t head = NFX_NO_RECORD;
  int32_t current = NFX_NO_RECORD;
};

// Walks the whole item list and reads every declaration.
void nfx_process_declarations(Compilation& cc);

// Reads one declaration from its "S:Declaration" item (the cursor) to its
// "S:END" item, where the cursor is left.
void nfx_process_declaration(Compilation& cc);

// Makes an empty record and makes it the current record.
int32_t nfx_new_declaration_record(Compilation& cc);

// Evaluates the integer initialiser that starts at the cursor and ends at
// the next "T:end_expr" item, where the cursor is left; prints
// "Value : <n>".  Initialisers that are not built from integer literals and
// the operators +, - and * evaluate to 0.
int32_t nfx_evaluate_constant(Compilation& cc);

// Makes one data-flow node per record in use, chain by chain, and records
// each name's first node in the compilation's variable index.
void nfx_make_variable_nodes(Compilation& cc);

}  // namespace fpc
