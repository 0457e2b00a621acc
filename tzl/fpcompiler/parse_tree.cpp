// Tree nodes, syntax-error lines and the linearisation into the item list.
#include "parse_tree.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "compilation.h"

namespace fpc {

namespace {

const std::string& empty_text() {
  static const std::string empty;
  return empty;
}

}  // namespace

const std::string& ItemList::text(std::size_t index) const {
  return index < items.size() ? *items[index] : empty_text();
}

TreeNode* nfx_new_tree_node(Compilation& cc, TreeNode* left, TreeNode* right,
                            const char* label, const std::string& text) {
  TreeNode& node = cc.tree.nodes.emplace_back();
  node.left = left;
  node.right = right;
  node.label = label;
  node.text.assign(text, 0, kMaxTextLength);
  return &node;
}

void nfx_report_syntax_error(Compilation& cc, const char* message) {
  cc.out << "line " << cc.line_number << " error " << message << " at "
         << cc.scanner.text() << "\n";
}

// Pre-order walk with an explicit stack: long statement lists make the tree
// as deep as the program is long.
void nfx_walk_parse_tree(Compilation& cc) {
  ItemList& list = cc.items;
  list.items.clear();
  list.texts.clear();
  list.labels.clear();
  list.cursor = 0;
  std::vector<const TreeNode*> pending;
  if (cc.tree.root) pending.push_back(cc.tree.root);
  while (!pending.empty()) {
    const TreeNode* node = pending.back();
    pending.pop_back();
    if (node->label[0] != '\0') {
      auto found = list.labels.find(node->label);
      if (found == list.labels.end()) {
        const std::size_t length = std::strlen(node->label);
        found = list.labels
                    .emplace(node->label,
                             std::string(node->label, std::min<std::size_t>(length, kMaxTextLength)))
                    .first;
      }
      list.items.emplace_back(&found->second);
    }
    if (!node->text.empty()) list.items.emplace_back(&list.texts.emplace_back(node->text));
    if (node->right) pending.push_back(node->right);
    if (node->left) pending.push_back(node->left);
  }
  list.items.emplace_back(&empty_text());  // the walk always ends on an empty item
}

}  // namespace fpc
