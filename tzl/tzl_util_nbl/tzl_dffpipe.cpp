/*
 * Builds a chain of DELAY register stages from d to q, with clock, enable, clear and preset common
 * to them. rtl_body creates the stages, links them and only then calls dump_hdl, so the
 * connections are complete when the text is written. A DELAY of zero or less creates no register
 * and connects q straight to d.
 */
#include "tzl_dffpipe.h"

#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "tzl_util_nbl.h"

TZL_DFFPIPE::TZL_DFFPIPE(NBL_GENERATOR *parent, const char *parameters, int width)
    : NBL_GENERATOR(parent, "dffpipe", parameters, width),
      WIDTH(this, "WIDTH", -1),
      DELAY(this, "DELAY", 1),
      clock(this, "clock"),
      d(this, "d", "width"),
      ena(this, "ena"),
      clrn(this, "clrn"),
      prn(this, "prn"),
      sclr(this, "sclr"),
      q(this, "q", "width")
{
    // With these defaults, unconnected controls leave the stages enabled and neither cleared nor
    // preset.
    clock.set_default_port_value(0);
    ena.set_default_port_value(1);
    clrn.set_default_port_value(1);
    prn.set_default_port_value(1);
    sclr.set_default_port_value(0);
    set_instance_basename("dffpipe");
    // The stages are meant as registers, not to be folded into a shift
    // register memory.
    set_morvane_internal_option("AUTO_SHIFT_REGISTER_RECOGNITION=OFF");
}

TZL_DFFPIPE::~TZL_DFFPIPE() = default;

void TZL_DFFPIPE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_DFFPIPE *copy = new TZL_DFFPIPE(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_DFFPIPE::get_version(NBL_VERSION_MAP &versions) { get_tzl_util_nbl_version(versions); }

void TZL_DFFPIPE::rtl_body(std::ostream &out)
{
    int delay = DELAY.get_value();
    if (delay <= 0) {
        q = d;
    } else {
        int width = WIDTH.get_value();
        std::vector<NBL_DFFE *> stages;
        for (int j = 0; j < delay; ++j) {
            NBL_DFFE *stage = new NBL_DFFE(this, width);
            nbl_assert_check(stage != nullptr, __LINE__, __FILE__);
            stage->clk = clock;
            stage->ena = ena;
            stage->clrn = clrn;
            stage->prn = prn;
            stages.push_back(stage);
        }
        // sclr masks the data input, so it acts at a clock edge and only while ena lets the stage
        // load. As the later stages are masked too, a single enabled edge empties the whole pipe.
        stages[0]->d = d & !sclr;
        // With DELAY 1 the first and the last stage are the same register, which then receives all
        // three assignments.
        update_src_timing_assignments("TZL_DCFIFO_DUAL_CLOCK_TAN_CUT", stages[0]);
        update_src_timing_assignments("TZL_DCFIFO_DUAL_CLOCK_LE_RAM_CUT", stages.back());
        update_src_timing_assignments("TZL_DCFIFO_DUAL_CLOCK_LE_RAM5_CUT", stages[0]);
        for (int j = 1; j < delay; ++j)
            stages[j]->d = stages[j - 1]->q & !sclr;
        q = stages.back()->q;
    }
    dump_hdl(out);
}
