// The elements of the text entities that the matrix inverse instantiates
// (the core library's dummy entity, the root and reciprocal kernel
// wrappers) and the small root unit that stands in for the root kernel.
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_inv_sqrt.h"
#include "tzl_mrvfp_matrix_inv_parts.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_util.h"

// Declares the parameters and ports of the wrapper elements and builds the netlist of the small
// root unit. The constructors do nothing but set up interfaces; hardware is described in rtl_body
// alone, which uses the delay line function to keep its operands in step with the inverse square
// root. The two root units share one port template and one function for port defaults, so their
// interfaces stay equal. The macro is the width expression of the data ports as text: with the
// default widths it stands for 8+23+1 = 32 bits.
#define W "WIDTH_EXP+WIDTH_MAN+1"

// Chains length registers from in to out, so out follows in by that many enabled clocks. The
// stages belong to the owner's netlist, and out is connected once, after the loop.
void tzl_mrvfp_matrix_delay_line(NBL_GENERATOR &owner, NBL_PORT &clock, NBL_PORT &enable, NBL_PORT &reset,
                                 const std::string &prefix, const std::string &suffix, int width, int length,
                                 NBL_PORT &in, NBL_PORT &out)
{
    // Points at the signal that feeds the next stage. Starting it at the input means that a length
    // of 0 connects out straight to in.
    NBL_PORT *stage_input = &in;
    for (int i = 0; i < length; ++i) {
        NBL_DFFE *stage = new NBL_DFFE(&owner, width);
        // The index keeps the names apart within one line, such as aaff_0 to aaff_25. Two lines
        // under the same owner need different prefixes or suffixes.
        stage->set_dffe_instance_name(prefix + tzl_int_to_string(i) + suffix);
        stage->clk = clock;
        stage->ena = enable;
        // The register's clear is active low, hence the inverted reset.
        stage->clrn = !reset;
        stage->d = *stage_input;
        stage_input = &stage->q;
    }
    out = *stage_input;
}

TZL_MRVFP_MATRIX_FPCLIB_WRP::TZL_MRVFP_MATRIX_FPCLIB_WRP(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_PART(parent, "mrvfp_matrix_fpclib_wrp", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      aclr_in(this, "aclr_in"),
      ena_in(this, "ena_in"),
      aclr_out(this, "aclr_out"),
      ena_out(this, "ena_out")
{
    set_primitive();
    disable_lpm_type_output();
    set_instance_basename("mrvfp_matrix_fpclib_wrp");
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_FPCLIB_WRP::~TZL_MRVFP_MATRIX_FPCLIB_WRP() = default;

// The widths of aa, bb, root and divroot are passed as expression text over the two width
// parameters. As the template is defined in this source file, it is instantiated for the units
// constructed here; a new unit constructed in another source file would not find the definition.
template <class T>
TZL_MRVFP_MATRIX_ROOT_PORTS<T>::TZL_MRVFP_MATRIX_ROOT_PORTS(NBL_GENERATOR *parent, const char *module,
                                                            const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_PART<T>(parent, module, parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      startin(this, "startin"),
      aa(this, "aa", W, ""),
      bb(this, "bb", W, ""),
      startout(this, "startout"),
      root(this, "root", W, ""),
      divroot(this, "divroot", W, "")
{
}

// The ports' defaults, then DEVICE_FAMILY inherit-only.
template <class T> static void finish_root_ports(TZL_MRVFP_MATRIX_ROOT_PORTS<T> &unit, const char *module)
{
    // An unconnected enable defaults to 1 so that the unit runs, while reset, startin and the
    // operands default to 0.
    unit.set_instance_basename(module);
    unit.enable.set_default_port_value(1);
    unit.reset.set_default_port_value(0);
    unit.startin.set_default_port_value(0);
    unit.aa.set_default_port_value(0);
    unit.bb.set_default_port_value(0);
    unit.DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_ROOT_WRP::TZL_MRVFP_MATRIX_ROOT_WRP(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_ROOT_PORTS(parent, "mrvfp_matrix_root_wrp", parameters, count)
{
    set_primitive();
    disable_lpm_type_output();
    finish_root_ports(*this, "mrvfp_matrix_root_wrp");
}

TZL_MRVFP_MATRIX_ROOT_WRP::~TZL_MRVFP_MATRIX_ROOT_WRP() = default;

// Unlike the wrapper with the same ports, this unit is not marked as a primitive, since rtl_body
// gives it a body.
TZL_MRVFP_MATRIX_ROOT_SMALL::TZL_MRVFP_MATRIX_ROOT_SMALL(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_ROOT_PORTS(parent, "mrvfp_matrix_root_small", parameters, count)
{
    finish_root_ports(*this, "mrvfp_matrix_root_small");
}

TZL_MRVFP_MATRIX_ROOT_SMALL::~TZL_MRVFP_MATRIX_ROOT_SMALL() = default;

// Gets both results from one inverse square root: root = aa * (1/sqrt(aa)) and divroot = bb *
// (1/sqrt(aa)). For aa = 4 and bb = 6 the shared factor is 0.5, which gives root 2 and divroot 3.
void TZL_MRVFP_MATRIX_ROOT_SMALL::rtl_body(std::ostream &out)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1;
    // The inverse square root keeps its defaults: 26 clocks.
    const int root_stages = 26;
    NBL_WIRE *aaff_out = new NBL_WIRE(this, "aaff_out_w", w);
    NBL_WIRE *bbff_out = new NBL_WIRE(this, "bbff_out_w", w);
    NBL_WIRE *invrootnode = new NBL_WIRE(this, "invrootnode_w", w);
    NBL_WIRE *w_root = new NBL_WIRE(this, "w_root_w", w);
    NBL_WIRE *w_divroot = new NBL_WIRE(this, "w_divroot_w", w);
    // Both operands wait as long as the inverse square root takes, so that the multipliers see aa,
    // bb and the factor of the same start. A change to root_stages has to match the latency of
    // that unit.
    tzl_mrvfp_matrix_delay_line(*this, sysclk, enable, reset, "aaff_", "", w, root_stages, aa, *aaff_out);
    tzl_mrvfp_matrix_delay_line(*this, sysclk, enable, reset, "bbff_", "", w, root_stages, bb, *bbff_out);

    TZL_MRVFP_INV_SQRT *inv_sqrt = new TZL_MRVFP_INV_SQRT(this, "inv_sqrt", 0);
    inv_sqrt->clock = sysclk;
    inv_sqrt->clk_en = enable;
    inv_sqrt->aclr = reset;
    inv_sqrt->data = aa;
    *invrootnode = inv_sqrt->result;

    const struct {
        const char *text;
        NBL_WIRE *data;
        NBL_WIRE *product;
    } products[] = {{"mult_aa", aaff_out, w_root}, {"mult_bb", bbff_out, w_divroot}};
    for (const auto &p : products) {
        TZL_MRVFP_MULT *mult = new TZL_MRVFP_MULT(this, p.text, 0);
        mult->WIDTH_EXP = e;
        mult->WIDTH_MAN = m;
        // The multipliers take the clocks that the root stage leaves, which makes the data path
        // kLatency long in total. kLatency therefore has to be greater than 26.
        mult->PIPELINE = kLatency - root_stages;
        mult->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
        mult->clock = sysclk;
        mult->clk_en = enable;
        mult->aclr = reset;
        mult->dataa = *p.data;
        mult->datab = *invrootnode;
        *p.product = mult->result;
    }
    root = *w_root;
    divroot = *w_divroot;

    // startout follows startin by the unit's latency.
    NBL_DFFE *start = new NBL_DFFE(this, kLatency);
    start->set_dffe_instance_name("startout_dffe");
    start->clk = sysclk;
    start->ena = enable;
    start->clrn = !reset;
    // startin enters at bit 0 and the older bits move up by one. In a register of 4 bits a pulse
    // would reach bit 0 on the first clock and bit 3, the output, on the fourth. The range needs
    // kLatency to be at least 2.
    start->d = (start->q.range(kLatency - 2, 0), startin);
    startout = start->q[kLatency - 1];
    // The text is written last, when the signals above are connected.
    dump_hdl(out);
}

TZL_MRVFP_MATRIX_INV_WRP::TZL_MRVFP_MATRIX_INV_WRP(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_PART(parent, "mrvfp_matrix_inv_wrp", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      startin(this, "startin"),
      aa(this, "aa", W, ""),
      startout(this, "startout"),
      inv(this, "inv", W, "")
{
    set_primitive();
    disable_lpm_type_output();
    set_instance_basename("mrvfp_matrix_inv_wrp");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    startin.set_default_port_value(0);
    aa.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_WRP::~TZL_MRVFP_MATRIX_INV_WRP() = default;
