// A compilation taken through the front end and the optimiser, with look-ups
// of the nodes the optimiser made.
#pragma once

#include <string>
#include <vector>

#include "driver.h"
#include "optimizer.h"
#include "test_support.h"

namespace fpc::test {

struct Optimised : Session {
  // `program` is the whole program text; `options` follow the program file
  // on the command line.
  explicit Optimised(const std::string& program, std::vector<const char*> options = {})
      : Session(program) {
    std::vector<const char*> argv = {"tzl_mrvfpc", "prog.c"};
    argv.insert(argv.end(), options.begin(), options.end());
    code = exit_code([&] {
      nfx_read_options(cc, static_cast<int>(argv.size()), argv.data());
      front_end();
      nfx_optimize(cc);
    });
  }

  const Node& at(int32_t index) const { return cc.pool[index]; }
  int32_t var(const std::string& name) const { return nfx_find_variable(cc.pool, name); }
  int32_t src(int32_t node, int32_t k = 0) const { return nfx_source(cc.pool[node], k); }
  // As src, looking through delay lines.
  int32_t feed(int32_t node, int32_t k = 0) const {
    int32_t at = src(node, k);
    while (at != NFX_NO_NODE && !cc.pool[at].variable && cc.pool[at].name == "delay")
      at = src(at);
    return at;
  }

  // Nodes in use, not variables and not removed, whose name or core name
  // is `what`, in index order.
  std::vector<int32_t> all(const std::string& what) const {
    std::vector<int32_t> found;
    for (int32_t i = 0; i < cc.pool.capacity; ++i) {
      const Node& n = cc.pool[i];
      if (n.in_use && !n.variable && !n.attributes.removed &&
          (n.name == what || n.attributes.core_name == what))
        found.push_back(i);
    }
    return found;
  }
  int32_t first(const std::string& what) const {
    auto found = all(what);
    return found.empty() ? NFX_NO_NODE : found.front();
  }
  int32_t readers(int32_t node) const { return nfx_count_consumers(cc.pool, node); }

  std::optional<int> code;
};

// Float variables a b c d e y z, double p q r w, long m n k.
inline std::string program(const std::string& body) {
  return "float a, b, c, d, e, y, z;\ndouble p, q, r, w;\nlong m, n, k;\nvoid main() {\n" +
         body + "\n}\n";
}

}  // namespace fpc::test
