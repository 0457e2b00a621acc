// Tree nodes, syntax-error lines and the linearisation into the item list.
#include "parse_tree.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "compilation.h"

namespace fpc {

const std::string& ItemList::text(std::size_t index) const {
  static const std::string empty;
  return index < items.size() ? items[index] : empty;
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
  auto& items = cc.items.items;
  items.clear();
  // At most a label and a text a tree node: room for all of them at once
  // spares the list the copies of its growth.
  items.reserve(2 * cc.tree.nodes.size() + 1);
  cc.items.cursor = 0;
  std::vector<const TreeNode*> pending;
  if (cc.tree.root) pending.push_back(cc.tree.root);
  while (!pending.empty()) {
    const TreeNode* node = pending.back();
    pending.pop_back();
    if (const std::size_t length = std::strlen(node->label))
      items.emplace_back(node->label, std::min<std::size_t>(length, kMaxTextLength));
    if (!node->text.empty()) items.push_back(node->text);
    if (node->right) pending.push_back(node->right);
    if (node->left) pending.push_back(node->left);
  }
  items.emplace_back();  // the walk always ends on an empty item
}

}  // namespace fpc
