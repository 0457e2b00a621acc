// The adder-tree job of the benchmark: builds and writes a sum of many wide
// operands, a pipelined tree with signed and unsigned, added and subtracted,
// shifted terms.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core_fileio_whole.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_padd.h"

namespace {

const int OPERANDS = 48;
const int WIDTH = 32;

class WIDE_SUM : public NBL_GENERATOR {
public:
    WIDE_SUM() : NBL_GENERATOR(nullptr, "wide_sum", ""), family(this, "DEVICE_FAMILY", "", -1)
    {
        for (int i = 0; i < OPERANDS; ++i)
            inputs.push_back(new NBL_PORT_INPUT(this, "x" + std::to_string(i), WIDTH));
        clk = new NBL_PORT_INPUT(this, "clk", 0);
    }
    void rtl_body(std::ostream &out) override
    {
        TZL_PADD padd(this, 3, clk, nullptr, nullptr);
        for (int i = 0; i < OPERANDS; ++i) {
            TZL_PADD_TERM term(inputs[i], i % 5, 0, i % 3 ? TZL_PADD_OP_ADD : TZL_PADD_OP_SUB,
                               i % 2 ? TZL_PADD_REP_SIGNED : TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
            padd.add_term(&term);
        }
        NBL_PORT &result = padd.construct_circuit().get_result();
        NBL_PORT_OUTPUT *sum = new NBL_PORT_OUTPUT(this, "sum", result.get_bus_width());
        sum->set_port_used();
        *sum = result;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING family;
    std::vector<NBL_PORT_INPUT *> inputs;
    NBL_PORT_INPUT *clk;
};

const char USAGE[] =
    "usage: tzl_padd_wide_sum [DIR]\n"
    "Writes a pipelined sum of 48 operands of 32 bits as DIR/wide_sum.v (DIR is the\n"
    "current folder when not given), prints the generator's messages on standard\n"
    "error and exits with the generation's result.\n";

}  // namespace

// Writes the sum into the directory given (the current one by default) as
// wide_sum.v; the benchmark times this program and Icarus compiling the file.
int main(int argc, char **argv)
{
    // Memory that runs out in the generation is an error of the flow;
    // anywhere else it still ends with a line and the status 1, and leaves
    // no unfinished file.
    static char design[1024];
    std::snprintf(design, sizeof design, "%s/wide_sum.v", argc > 1 ? argv[1] : ".");
    fio_end_uncaught_exceptions("tzl_padd_wide_sum", design);
    const std::string arg = argc > 1 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::cout << USAGE;
        return 0;
    }
    const std::string dir = argc > 1 ? arg : ".";
    const std::string path = dir + "/wide_sum.v";
    NBL_MSG_HANDLER::reset_error_count();
    int result;
    {
        WIDE_SUM gen;
        gen.init_param_list_from_string("TZL_FILE=wide_sum.v,DEVICE_FAMILY=Dovra V", false);
        // The folder is one value: a comma in its name starts no other
        // assignment.
        gen.assign_value_to_parameter("TZL_OUTPUT_DIRECTORY", dir + "/");
        for (int i = 0; i < OPERANDS; ++i)
            gen.set_port_to_used(("x" + std::to_string(i)).c_str());
        gen.set_port_to_used("clk");
        gen.generate_subdesign(std::cout);
        std::cout.flush();
        result = gen.generator_result();
        gen.reset_msg_list();
        while (gen.move_to_next_msg())
            std::cerr << gen.get_cur_msg()->get_msg_text() << "\n";
    }
    NBL_MSG_HANDLER::reset_error_count();
    if (result != 0 || !fio_file_ends_with(path, "VALID FILE\n")) {
        std::cerr << "tzl_padd_wide_sum: could not write " << path << "\n";
        return result != 0 ? result : 1;
    }
    return 0;
}
