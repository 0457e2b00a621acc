// The trigger-flow job of the benchmark: builds a flow of 32 states with
// wide counters, flags and a configurable post-fill with the tree builder
// and writes its module as DIR/flow32.v.  Exits with the generation result;
// a file that was not written whole is named on standard error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core_fileio_whole.h"
#include "nbl_msg.h"
#include "sld_trigtree_builder.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

using NODE = SCI_TRIGGER_TREE_BUILDER::NODE;

const int STATES = 32;
const int COUNTERS = 4;
const int COUNTER_WIDTH = 48;
const int FLAGS = 4;

std::vector<NODE> two(NODE a, NODE b)
{
    std::vector<NODE> both;
    both.push_back(std::move(a));
    both.push_back(std::move(b));
    return both;
}

const char USAGE[] =
    "usage: tzl_flow_mgr_wide_flow DIR\n"
    "Writes a trigger flow of 32 states with wide counters and flags as DIR/flow32.v,\n"
    "prints the generator's messages on standard error and exits with the\n"
    "generation's result.\n";

}  // namespace

int main(int argc, char **argv)
{
    // Memory that runs out in the generation is an error of the flow;
    // anywhere else it still ends with a line and the status 1, and leaves
    // no unfinished file.
    static char design[1024];
    std::snprintf(design, sizeof design, "%s/flow32.v", argc > 1 ? argv[1] : ".");
    fio_end_uncaught_exceptions("tzl_flow_mgr_wide_flow", design);
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << USAGE;
        return 0;
    }
    if (argc != 2) {
        std::cerr << USAGE;
        return 2;
    }
    SCI_TRIGGER_TREE_BUILDER b;
    SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE shape;
    shape.state_count = STATES;
    shape.counter_resource_count = COUNTERS;
    shape.flag_resource_count = FLAGS;
    shape.post_fill_count_width = 24;
    shape.condition_input_width = 32;
    std::vector<NODE> resources;
    for (int i = 0; i < COUNTERS; ++i)
        resources.push_back(b.counter(i, COUNTER_WIDTH));
    for (int j = 0; j < FLAGS; ++j)
        resources.push_back(b.flag(j));
    std::vector<NODE> bodies;
    for (int s = 1; s < STATES; ++s) {
        int counter = s % COUNTERS;
        std::vector<NODE> branches;
        // Counter past a configurable limit and an input: on to the next state.
        NODE limit = b.compare_variable(COUNTER_WIDTH, 0, s % 2 == 0, b.counter(counter, COUNTER_WIDTH),
                                        b.variable(COUNTER_WIDTH));
        NODE first = b.logical_configurable(SCI_LOGICAL_AND, std::move(limit), b.condition_input(s));
        std::vector<NODE> go;
        go.push_back(b.go_to(s % (STATES - 1)));
        go.push_back(b.counter_action(counter, true, false));
        go.push_back(b.flag_action(s % FLAGS, true, true));
        branches.push_back(b.branch(std::move(first), b.actions(std::move(go))));
        // A flag and a constant comparison: trigger with a configurable post-fill.
        NODE compare = b.compare(SCI_COMPARE_GREATER_OR_EQUAL, COUNTER_WIDTH, 0, false,
                                 b.counter((counter + 1) % COUNTERS, COUNTER_WIDTH), b.constant(1000 + s, 16));
        NODE second = b.logical(SCI_LOGICAL_OR, 0, two(b.flag(s % FLAGS), std::move(compare)));
        std::vector<NODE> fire;
        fire.push_back(b.trigger(s % 3 == 0, 100, true));
        fire.push_back(b.store(true));
        branches.push_back(b.branch(std::move(second), b.actions(std::move(fire))));
        // Otherwise count.
        std::vector<NODE> count;
        count.push_back(b.counter_action(counter, false, true, s % 4 == 0));
        branches.push_back(b.branch(nullptr, b.actions(std::move(count))));
        bodies.push_back(b.state_body("s" + std::to_string(s), std::move(branches)));
    }
    auto root = b.state_machine(shape, b.resource_list(std::move(resources)), std::move(bodies));

    std::string bitstream(4096, '0');
    for (size_t i = 0; i < bitstream.size(); i += 3)
        bitstream[i] = '1';
    int result;
    {
        TZL_SLD_ELA_TRIGGER_FLOW_MGR gen;
        gen.get_inheritable();
        std::string directory = std::string(argv[1]) + "/";
        tzl_sld_ela_trigger_flow_mgr(&gen, root.get(), &bitstream, "flow32.v", directory.c_str(), "Verilog",
                                     "Korvel");
        result = gen.generator_result();
        gen.reset_msg_list();
        while (gen.move_to_next_msg())
            std::cerr << gen.get_cur_msg()->get_msg_text() << "\n";
    }
    NBL_MSG_HANDLER::reset_error_count();
    const std::string path = std::string(argv[1]) + "/flow32.v";
    if (result != 0 || !fio_file_ends_with(path, "VALID FILE\n")) {
        std::cerr << "tzl_flow_mgr_wide_flow: could not write " << path << "\n";
        return result != 0 ? result : 1;
    }
    return 0;
}
