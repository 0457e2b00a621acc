// A register stage of the multiplier-accumulator's own logic: a flip-flop
// (an NBL_DFFE array of size bits, 0 for a single one) when registered,
// else a wire of wire_width bits (0: scalar) carrying the stage's name.
// Logic drives in() and reads out() alike.
#ifndef TZL_MRVMULT_ACCUM_STAGE_H
#define TZL_MRVMULT_ACCUM_STAGE_H

#include <memory>

#include "nbl_dffe.h"
#include "tzl_mrvmult_accum.h"

struct TZL_MAC_STAGE {
    std::unique_ptr<TZL_UNRESOLVED_ELEMENT> side;
    NBL_DFFE *reg = nullptr;

    TZL_MAC_STAGE(NBL_GENERATOR *gen, const char *name, bool registered, int size, int wire_width)
    {
        NBL_ELEMENT *element;
        if (registered)
            element = reg = new NBL_DFFE(gen, size);
        else
            element = new NBL_WIRE(gen, name, wire_width);
        gen->nbl_assert_check(element != nullptr, __LINE__, "tzl_mrvmult_accum");
        side.reset(new TZL_UNRESOLVED_ELEMENT(element, name));
    }
    NBL_PORT &in() { return side->get_input_port(); }
    NBL_PORT &out() { return side->get_output_port(); }
};

#endif
