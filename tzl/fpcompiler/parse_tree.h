// Labelled binary parse tree built by the parser, and the item list: the
// tree linearised in pre-order into short texts, which the declaration and
// expression phases read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "big_memory.h"

namespace fpc {

struct Compilation;

// Longest label, name or token text kept by the compiler.
constexpr std::size_t kMaxTextLength = 31;

struct TreeNode {
  TreeNode* left = nullptr;
  TreeNode* right = nullptr;
  const char* label = "";  // constant text from the label vocabulary
  std::string text;        // token text of identifier and constant leaves
};

// Owns every tree node; nodes live as long as the compilation.
struct ParseTree {
  BigArena<TreeNode> nodes;
  TreeNode* root = nullptr;
};

// The item list.  The walk always leaves one empty item at the end; the
// cursor is shared by the phases that read the list.  An item refers to its
// text: the labels of the vocabulary are held once each, however often they
// occur, and the token texts are copied from the tree.
struct ItemList {
  BigArena<const std::string*> items;
  BigArena<std::string> texts;                         // token texts
  std::unordered_map<const char*, std::string> labels;  // by label constant
  std::size_t cursor = 0;

  std::size_t size() const { return items.size(); }
  const std::string& at(std::size_t index) const { return *items[index]; }
  // The item at `index`, or the empty text beyond the end of the list.
  const std::string& text(std::size_t index) const;
};

// Runs the scanner and the parser over the whole program file and builds the
// tree; counts syntax errors in cc.parse_errors (reset first).  Returns 0
// after accepting the input, 1 after giving up.
int nfx_parse_program(Compilation& cc);

// Prints "line N error <message> at <token text>" on standard output.
void nfx_report_syntax_error(Compilation& cc, const char* message);

// Makes a tree node; at most 31 characters of `text` are kept.
TreeNode* nfx_new_tree_node(Compilation& cc, TreeNode* left, TreeNode* right,
                            const char* label, const std::string& text = {});

// Fills the item list from the tree (pre-order: label, text, left, right).
void nfx_walk_parse_tree(Compilation& cc);

}  // namespace fpc
