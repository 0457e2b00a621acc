// Control state machine of the multiply loop.
#include "tzl_mrvfp_matrix_mult_mm.h"

#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_mult.h"

// Builds the control netlist out of flip-flops and gates, one NBL_DFFE for each state, and writes
// it as HDL. rtl_body creates the flip-flops first, gives them a common clock, enable and reset,
// then wires the next-state inputs and finally derives each output from the state bits alone. The
// outputs therefore change only with the state, never directly with calcmatrix, clearcountbb or
// lastreadaa.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_mm"

// The line that the assertion on the number of load states reports.
static const int kLoadStatesLine = 481;

TZL_MRVFP_MATRIX_MULT_MM::TZL_MRVFP_MATRIX_MULT_MM(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_mult_mm", parameters, count),
      AALOADS(this, "AALOADS", 2),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      calcmatrix(this, "calcmatrix"),
      clearcountbb(this, "clearcountbb"),
      lastreadaa(this, "lastreadaa"),
      m_sm_ready(this, "m_sm_ready"),
      m_sm_clearreadaa(this, "m_sm_clearreadaa"),
      m_sm_increadaa(this, "m_sm_increadaa"),
      m_sm_latchaa(this, "m_sm_latchaa"),
      m_sm_loadreadbb(this, "m_sm_loadreadbb"),
      m_sm_increadbb(this, "m_sm_increadbb")
{
    set_instance_basename("mrvfp_matrix_mult_mm");
    calcmatrix.set_default_port_value(0);
    clearcountbb.set_default_port_value(0);
    lastreadaa.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

void TZL_MRVFP_MATRIX_MULT_MM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_MULT_MM *copy = new TZL_MRVFP_MATRIX_MULT_MM(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_MULT_MM::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_matrix_mult_version(versions); }

void TZL_MRVFP_MATRIX_MULT_MM::rtl_body(std::ostream &out)
{
    const int n = AALOADS.get_value(true);
    // The latch gate below reads load[1] without a test of its own, so at least two load states
    // are needed.
    nbl_assert_check(n >= 2 && n <= 6, kLoadStatesLine, SOURCE_NAME);

    auto state = [&](const std::string &name) {
        NBL_DFFE *ff = new NBL_DFFE(this, 0);
        ff->set_subdesign_instance_name(name, true);
        return ff;
    };
    NBL_DFFE *s00 = state("s00");
    NBL_DFFE *s10 = state("s10");
    std::vector<NBL_DFFE *> load;
    for (int k = 0; k < n; ++k)
        load.push_back(state("s2" + std::to_string(k)));
    NBL_DFFE *s30 = state("s30");
    NBL_DFFE *s40 = state("s40");

    std::vector<NBL_DFFE *> all = {s00, s10};
    all.insert(all.end(), load.begin(), load.end());
    all.push_back(s30);
    all.push_back(s40);
    s00->power_up = "ON";
    for (NBL_DFFE *ff : all) {
        ff->clk = sysclk;
        ff->ena = enable;
        // Reset presets s00 and clears the others, which leaves exactly one bit set. The inputs
        // prn and clrn act when low, hence the inversion.
        if (ff == s00) {
            ff->prn = !reset;
        } else {
            ff->clrn = !reset;
        }
    }

    // The idle state holds itself until calcmatrix arrives and is entered again from s40.
    s00->d = (s00->q & (!calcmatrix)) | s40->q;
    s10->d = 0;
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &first_load = (s00->q & calcmatrix) | s10->q;
    // A pass that ends with lastreadaa low returns here for more AA words. With n = 2 the path is
    // s00, s20, s21, s30, then s20 again, or s40 and s00 when lastreadaa is high.
    load[0]->d = first_load | (s30->q & (clearcountbb & (!lastreadaa)));
    for (int k = 1; k < n; ++k)
        load[static_cast<size_t>(k)]->d = load[static_cast<size_t>(k) - 1]->q;
    // The hold term and the two exits of s30 are mutually exclusive, so the chain stays one-hot.
    s30->d = load.back()->q | (s30->q & (!clearcountbb));
    s40->d = s30->q & (clearcountbb & lastreadaa);

    m_sm_ready = s00->q;
    m_sm_clearreadaa = s40->q;
    // Pointers collect the OR terms because assigning to an NBL_PORT makes a connection, while a
    // pointer can move on to the newest gate.
    NBL_PORT *increadaa = &(s10->q | load[0]->q);
    NBL_PORT *latchaa = &(load[0]->q | load[1]->q);
    for (int k = 1; k < n; ++k)
        increadaa = &(*increadaa | load[static_cast<size_t>(k)]->q);
    for (int k = 2; k < n; ++k)
        latchaa = &(*latchaa | load[static_cast<size_t>(k)]->q);
    m_sm_increadaa = *increadaa;
    m_sm_latchaa = *latchaa;
    m_sm_loadreadbb = load.back()->q;
    m_sm_increadbb = s30->q;

    dump_hdl(out);
}

#undef SOURCE_NAME
