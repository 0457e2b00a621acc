// Fatal errors of the compiler phases.
#include "compilation.h"

#include <ostream>

namespace fpc {

void nfx_fatal(Compilation& cc, std::ostream& stream, const std::string& message,
               bool newline) {
  stream << message;
  if (newline) stream << "\n";
  cc.out.flush();
  cc.err.flush();
  throw CompilationExit{1};
}

}  // namespace fpc
