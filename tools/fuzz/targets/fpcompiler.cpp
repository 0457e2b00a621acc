// The datapath compiler's source: scanner, parser, the front end and the
// optimizer's passes (latency balancing among them), without writing any
// output file.  A fatal error ends a compilation by exception.
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "compilation.h"
#include "declarations.h"
#include "lowering.h"
#include "optimizer.h"
#include "parse_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > (64u << 10))
        return 0;
    std::FILE *program = std::tmpfile();
    if (program == nullptr)
        return 0;
    if (size != 0)
        std::fwrite(data, 1, size, program);
    std::rewind(program);

    std::ostringstream out;
    std::ostringstream err;
    {
        fpc::Compilation cc(out, err);
        cc.program = program;
        cc.line_number = 1;
        cc.scanner.reset();
        try {
            // As in the program, syntax errors are counted and the
            // compilation goes on.
            fpc::nfx_parse_program(cc);
            fpc::nfx_walk_parse_tree(cc);
            fpc::nfx_process_declarations(cc);
            fpc::nfx_make_expressions(cc);
            fpc::nfx_optimize(cc);
        } catch (const fpc::CompilationExit &) {
        }
    }
    std::fclose(program);
    return 0;
}
