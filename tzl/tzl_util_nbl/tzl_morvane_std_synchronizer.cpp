/*
 * Builds a one-bit synchronizer as a thin shell around a TZL_DFFPIPE register chain. The
 * constructor fixes the entity name and a default DEPTH of 3, and rtl_body reads DEPTH at
 * generation time, so a value set before then decides the chain's length.
 */
#include "tzl_morvane_std_synchronizer.h"

#include "tzl_dffpipe.h"
#include "tzl_util_nbl.h"

TZL_MORVANE_STD_SYNCHRONIZER::TZL_MORVANE_STD_SYNCHRONIZER(NBL_GENERATOR *parent, const char *parameters, int width)
    : NBL_GENERATOR(parent, "morvane_std_synchronizer", parameters, width),
      DEPTH(this, "DEPTH", 3),
      clk(this, "clk"),
      reset_n(this, "reset_n"),
      din(this, "din"),
      dout(this, "dout")
{
    set_instance_basename("stdsync");
}

TZL_MORVANE_STD_SYNCHRONIZER::~TZL_MORVANE_STD_SYNCHRONIZER() = default;

// The copy is not returned: it is created under parent, which also becomes its array parent.
void TZL_MORVANE_STD_SYNCHRONIZER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MORVANE_STD_SYNCHRONIZER *copy = new TZL_MORVANE_STD_SYNCHRONIZER(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MORVANE_STD_SYNCHRONIZER::get_version(NBL_VERSION_MAP &versions) { get_tzl_util_nbl_version(versions); }

// A parentless pipe exists just long enough to pass on its inheritable data, so it never becomes
// part of this design.
void TZL_MORVANE_STD_SYNCHRONIZER::get_inheritable()
{
    TZL_DFFPIPE *temporary = new TZL_DFFPIPE(nullptr, nullptr, 0);
    tell_inheritable(*temporary);
    delete temporary;
}

void TZL_MORVANE_STD_SYNCHRONIZER::rtl_body(std::ostream &out)
{
    int depth = DEPTH.get_value();
    TZL_DFFPIPE *pipe = new TZL_DFFPIPE(this, nullptr, 0);
    nbl_assert_check(pipe != nullptr, __LINE__, __FILE__);
    pipe->WIDTH = 1;
    // Fewer than two stages would not synchronize.
    pipe->DELAY = depth < 2 ? 2 : depth;
    pipe->clock = clk;
    pipe->d = din;
    // Both resets act when low, so reset_n connects without an inverter.
    pipe->clrn = reset_n;
    dout = pipe->q;
    dump_hdl(out);
}
