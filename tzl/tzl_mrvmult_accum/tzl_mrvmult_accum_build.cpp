// Multiplier-accumulator: the netlist builder, which picks one of five
// mappings, and the single-atom mappings,
// one multiplier atom (two on the Brellin class with a loadable accumulator)
// and one output atom in accumulator mode, either the Korvel DSP atoms or
// the soft stages that build the same structure in logic.
#include "tzl_mrvmult_accum.h"

#include <algorithm>

#include "less_c_string.h"
#include "nbl_concat.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_korvel_mac.h"
#include "tzl_mrv_mac_mult.h"
#include "tzl_mrv_mac_out.h"

namespace {

const char *const BUILD_SOURCE = "tzl_mrvmult_accum";

}  // namespace

// The first mapping that applies wins, so the order of the tests is part of the choice: a Pendra
// II device gets no further than its own mapping, and the single-atom code is entered only when
// one_atom_case() holds. Each path calls dump_hdl(out) once, after its builder has returned.
void TZL_MRVMULT_ACCUM::rtl_body(std::ostream &out)
{
    // After a posted error nothing is built. The builders compute ranges such as w - 1 down to 0
    // straight from the parameters without testing them, so they depend on this pass having run
    // first.
    if (check_mult_accum_errors()) {
        dump_hdl(out);
        return;
    }
    // If only gorsk_dsp_switch_les() prevents this mapping, a single-atom design on a device other
    // than Pendra II falls through to the end, where the same answer makes atoms.dsp false and the
    // soft stages are built.
    if (use_gorsk_dsp() && one_atom_case() && !gorsk_dsp_switch_les()) {
        korveliii_mult_accum();
        dump_hdl(out);
        return;
    }
    if (get_device_info()->family_pendraii()) {
        pendraii_mult_accum();
        dump_hdl(out);
        return;
    }
    // The accumulator block in logic carries 4 extra low bits on Korvel III
    // when the accumulator rounds or saturates.
    const bool wide = get_device_info()->family_korveliii() &&
                      (is_text(ACCUMULATOR_ROUNDING, "YES") || is_text(ACCUMULATOR_ROUNDING, "VARIABLE") ||
                       is_text(ACCUMULATOR_SATURATION, "YES") || is_text(ACCUMULATOR_SATURATION, "VARIABLE"));
    // Only this mapping is told about the extra low bits; the single-atom methods below work
    // without them.
    if (!one_atom_case()) {
        two_block_mult_accum(wide);
        dump_hdl(out);
        return;
    }
    SINGLE_ATOM atoms;
    atoms.dsp = use_dsp_block() != 0 && !gorsk_dsp_switch_les();
    if (atoms.dsp)
        single_atom_dsp(atoms);
    else
        single_atom_logic(atoms);
    // The wiring is common to both forms and finds ports by name, so the DSP atoms and the soft
    // stages have to offer the same port names. It must come last because it uses the atoms
    // recorded by the builder.
    single_atom_wiring(atoms);
    dump_hdl(out);
}

// The parameter is looked up by its text name at run time, so the compiler cannot catch a misspelt
// name or one that exists on only one kind of atom.
void TZL_MRVMULT_ACCUM::set_text(NBL_GENERATOR *atom, const char *name, const std::string &value)
{
    atom->parameter_string(name) = value;
}

void TZL_MRVMULT_ACCUM::set_number(NBL_GENERATOR *atom, const char *name, int value)
{
    atom->parameter_integer(name) = value;
}

// The settings of the atoms are "0".."3"/"unused" on the DSP atoms and
// pass convert_to_string ("a_0".."a_3"/"unused") on the soft stages.
std::string TZL_MRVMULT_ACCUM::atom_form(const std::string &value, bool soft)
{
    // Lets one set of methods configure both kinds of atom. The value passed in must still be in
    // the DSP form, so a selection goes through here once and is not converted beforehand.
    return soft ? convert_to_string(value) : value;
}

// The load atom of a loadable accumulator, a multiplier bypassed to pass
// the 36-bit load bus, registered like the upper data.
void TZL_MRVMULT_ACCUM::set_sload_atom(NBL_GENERATOR *s, bool soft)
{
    // The soft stage is missing from this branch because single_atom_logic sets its widths itself,
    // together with an output width of 36.
    if (!soft) {
        set_number(s, "dataa_width", 18);
        set_number(s, "datab_width", 18);
    }
    // The two operands carry the halves of one load value, bits 35 to 18 on dataa and 17 to 0 on
    // datab. They share a clock and a clear; with different ones, halves of different loads could
    // be joined.
    set_text(s, "dataa_clock", atom_form(wys_accum_sload_upper_data_clock(), soft));
    set_text(s, "datab_clock", atom_form(wys_accum_sload_upper_data_clock(), soft));
    set_text(s, "output_clock", atom_form(wys_accum_sload_upper_data_pipeline_clock(), soft));
    set_text(s, "dataa_clear", atom_form(wys_accum_sload_upper_data_clear(), soft));
    set_text(s, "datab_clear", atom_form(wys_accum_sload_upper_data_clear(), soft));
    set_text(s, "output_clear", atom_form(wys_accum_sload_upper_data_pipeline_clear(), soft));
    set_text(s, "signa_clear", atom_form(wys_signa_clear(), soft));
    set_text(s, "signb_clear", atom_form(wys_signb_clear(), soft));
    set_text(s, "signa_clock", atom_form(wys_signa_clock(), soft));
    set_text(s, "signb_clock", atom_form(wys_signb_clock(), soft));
    // Without the bypass the halves would be multiplied: a load value of 2^18 + 3 has the halves 1
    // and 3 and would come out as 3.
    set_text(s, "bypass_multiplier", "yes");
    // The wiring feeds the rounding and saturation controls to this atom as well as to the
    // multiplier, so both get the same register selections for them.
    set_mult_atom_rounding(s, soft);
}

void TZL_MRVMULT_ACCUM::set_mult_atom_registers(NBL_GENERATOR *m, bool soft)
{
    set_text(m, "dataa_clock", atom_form(wys_dataa_clock(), soft));
    set_text(m, "datab_clock", atom_form(wys_datab_clock(), soft));
    set_text(m, "signa_clock", atom_form(wys_signa_clock(), soft));
    set_text(m, "signb_clock", atom_form(wys_signb_clock(), soft));
    // This is the register between the product and the accumulator, chosen by the multiplier
    // selection. The register behind the accumulator is set on the output atom.
    set_text(m, "output_clock", atom_form(wys_multiplier_clock(), soft));
    set_text(m, "dataa_clear", atom_form(wys_dataa_clear(), soft));
    set_text(m, "datab_clear", atom_form(wys_datab_clear(), soft));
    set_text(m, "signa_clear", atom_form(wys_signa_clear(), soft));
    set_text(m, "signb_clear", atom_form(wys_signb_clear(), soft));
    set_text(m, "output_clear", atom_form(wys_multiplier_clear(), soft));
}

// Kept apart from set_mult_atom_registers because the multiplier needs it only on the Brellin
// class, while the load atom needs it with operand selections of its own.
void TZL_MRVMULT_ACCUM::set_mult_atom_rounding(NBL_GENERATOR *m, bool soft)
{
    set_text(m, "round_clock", atom_form(wys_mult_round_clock(), soft));
    set_text(m, "round_clear", atom_form(wys_mult_round_clear(), soft));
    set_text(m, "saturate_clock", atom_form(wys_mult_saturation_clock(), soft));
    set_text(m, "saturate_clear", atom_form(wys_mult_saturation_clear(), soft));
}

void TZL_MRVMULT_ACCUM::single_atom_dsp(SINGLE_ATOM &atoms)
{
    const bool brellin = get_device_info()->family_brellin();
    const bool full = use_full_mac();
    const int wa = width_a(), wb = width_b(), p = wa + wb;
    if (brellin && using_sload_atom()) {
        NBL_GENERATOR *s = new TZL_KORVEL_MAC_MULT(this, "iname=mult_atom_sload", 0);
        nbl_assert_check(s != nullptr, __LINE__, BUILD_SOURCE);
        set_sload_atom(s, false);
        atoms.sload = s;
    }
    NBL_GENERATOR *m = new TZL_KORVEL_MAC_MULT(this, "iname=mult_atom", 0);
    nbl_assert_check(m != nullptr, __LINE__, BUILD_SOURCE);
    // Full-MAC mode always declares 18-bit operands, because the wiring then places narrower ones
    // at the top of the input and fills the rest with zeros. Otherwise the atom is told the exact
    // operand widths.
    set_number(m, "dataa_width", brellin && full ? 18 : wa);
    set_number(m, "datab_width", brellin && full ? 18 : wb);
    set_mult_atom_registers(m, false);
    if (brellin)
        set_mult_atom_rounding(m, false);
    atoms.mult = m;

    NBL_GENERATOR *o = new TZL_KORVEL_MAC_OUT(this, "iname=multout_atom", 0);
    nbl_assert_check(o != nullptr, __LINE__, BUILD_SOURCE);
    set_text(o, "operation_mode", "accumulator");
    if (!brellin) {
        // Outside the Brellin class the product enters the output atom on dataa. The 16 bits above
        // it are room for growth: a 9 by 9 multiplier gives an 18-bit product and a 34-bit
        // accumulator, which holds the sum of 2^16 products of full size.
        set_number(o, "dataa_width", p);
        set_number(o, "dataout_width", p + 16);
    } else {
        // On the Brellin class dataa carries the load value and the product moves to datab. The
        // 36-bit width is set only when there is something to load, which takes a positive width
        // and both load ports in use.
        if (WIDTH_UPPER_DATA.get_value(true) > 0 && accum_sload.is_used() && accum_sload_upper_data.is_used())
            set_number(o, "dataa_width", 36);
        set_number(o, "datab_width", full ? 36 : p);
        set_number(o, "dataout_width", full ? 52 : p + 16);
    }
    set_text(o, "addnsub0_clock", wys_addnsub0_clock());
    set_text(o, "zeroacc_clock", wys_zeroacc_clock());
    set_text(o, "output_clock", wys_output_clock());
    // The Brellin atom has further output clock selections. All of them follow the main one, so
    // the parts of the accumulator word they govern cannot change on different clocks.
    if (brellin) {
        const char *extra[] = {"output1_clock", "output2_clock", "output3_clock", "output4_clock",
                               "output5_clock", "output6_clock", "output7_clock"};
        for (const char *name : extra)
            set_text(o, name, wys_output_clock());
    }
    set_text(o, "addnsub0_clear", wys_addnsub0_clear());
    set_text(o, "zeroacc_clear", wys_zeroacc_clear());
    set_text(o, "output_clear", wys_output_clear());
    // The first-level selections of the DSP atom are already set above. With soft false this call
    // adds the pipeline and sign selections and, on the Brellin class, the rounding and saturation
    // ones.
    set_output_atom_controls(o, brellin, false);
    atoms.out = o;
}

// The register settings that both output atoms (the DSP atom and the soft
// stage, whose settings pass convert_to_string) share after their widths.
void TZL_MRVMULT_ACCUM::set_output_atom_controls(NBL_GENERATOR *o, bool brellin, bool soft)
{
    auto form = [&](const std::string &value) { return atom_form(value, soft); };
    // single_atom_dsp has written these six itself, so only the soft stage still needs them here.
    if (soft) {
        set_text(o, "addnsub0_clock", form(wys_addnsub0_clock()));
        set_text(o, "zeroacc_clock", form(wys_zeroacc_clock()));
        set_text(o, "output_clock", form(wys_output_clock()));
        set_text(o, "addnsub0_clear", form(wys_addnsub0_clear()));
        set_text(o, "zeroacc_clear", form(wys_zeroacc_clear()));
        set_text(o, "output_clear", form(wys_output_clear()));
    }
    // The controls can cross two register levels, input and pipeline, just as the data crosses the
    // operand and multiplier registers. A control acts on the product it arrived with only if it
    // passes as many registers as the data, so both levels are copied separately.
    set_text(o, "addnsub0_pipeline_clock", form(wys_addnsub0_pipeline_clock()));
    set_text(o, "zeroacc_pipeline_clock", form(wys_zeroacc_pipeline_clock()));
    set_text(o, "signa_pipeline_clock", form(wys_signa_pipeline_clock()));
    set_text(o, "signb_pipeline_clock", form(wys_signb_pipeline_clock()));
    set_text(o, "addnsub0_pipeline_clear", form(wys_addnsub0_pipeline_clear()));
    set_text(o, "zeroacc_pipeline_clear", form(wys_zeroacc_pipeline_clear()));
    set_text(o, "signa_pipeline_clear", form(wys_signa_pipeline_clear()));
    set_text(o, "signb_pipeline_clear", form(wys_signb_pipeline_clear()));
    set_text(o, "signa_clock", form(wys_signa_clock()));
    set_text(o, "signb_clock", form(wys_signb_clock()));
    set_text(o, "signa_clear", form(wys_signa_clear()));
    set_text(o, "signb_clear", form(wys_signb_clear()));
    // On the Brellin class the soft stage has already had these settings from single_atom_logic,
    // in its own form, so only the DSP atom goes on.
    if (!brellin || soft)
        return;
    set_brellin_output_controls(o, false);
}

void TZL_MRVMULT_ACCUM::set_brellin_output_controls(NBL_GENERATOR *o, bool soft)
{
    auto form = [&](const std::string &value) { return atom_form(value, soft); };
    set_text(o, "round0_pipeline_clock", form(wys_accum_round_pipeline_clock()));
    set_text(o, "round0_pipeline_clear", form(wys_accum_round_pipeline_clear()));
    set_text(o, "round0_clock", form(wys_accum_round_clock()));
    set_text(o, "round0_clear", form(wys_accum_round_clear()));
    set_text(o, "saturate_pipeline_clock", form(wys_accum_saturation_pipeline_clock()));
    set_text(o, "saturate_pipeline_clear", form(wys_accum_saturation_pipeline_clear()));
    set_text(o, "saturate_clock", form(wys_accum_saturation_clock()));
    set_text(o, "saturate_clear", form(wys_accum_saturation_clear()));
    set_text(o, "multabsaturate_clock", form(wys_mult_saturation_clock()));
    set_text(o, "multabsaturate_clear", form(wys_mult_saturation_clear()));
    // The second level of this control borrows the clock and clear of the multiplier register, so
    // the control is delayed together with its product. When the mult_saturation port is not in
    // use the input carries no changing signal, and the register is marked "unused".
    const bool mult_sat = mult_saturation.is_used();
    set_text(o, "multabsaturate_pipeline_clock", mult_sat ? form(wys_multiplier_clock()) : form("unused"));
    set_text(o, "multabsaturate_pipeline_clear", mult_sat ? form(wys_multiplier_clear()) : form("unused"));
}

// Builds the same structure as single_atom_dsp from soft stages. These need more spelled out:
// output widths, the number representation of each operand, and a "YES" for each optional
// function.
void TZL_MRVMULT_ACCUM::single_atom_logic(SINGLE_ATOM &atoms)
{
    const bool brellin = get_device_info()->family_brellin();
    const bool full = use_full_mac();
    const bool sload = using_sload_atom();
    const int wa = width_a(), wb = width_b(), p = wa + wb;
    // Writes the option only when the condition holds; otherwise the stage keeps its own default,
    // and no "NO" is written.
    auto yes_if = [&](NBL_GENERATOR *g, const char *name, bool condition) {
        if (condition)
            set_text(g, name, "YES");
    };
    if (sload) {
        NBL_GENERATOR *s = new TZL_MRV_MAC_MULT(this, "iname=mult_atom_sload", 0);
        nbl_assert_check(s != nullptr, __LINE__, BUILD_SOURCE);
        set_number(s, "dataa_width", 18);
        set_number(s, "datab_width", 18);
        set_number(s, "output_width", 36);
        set_sload_atom(s, true);
        atoms.sload = s;
    }
    NBL_GENERATOR *m = new TZL_MRV_MAC_MULT(this, "iname=mult_atom", 0);
    nbl_assert_check(m != nullptr, __LINE__, BUILD_SOURCE);
    // The multiplier stage takes operands of its minimum width: narrower
    // ones are widened by their sign (or zeros) in the wiring, which leaves
    // the low p bits of the product unchanged.
    set_number(m, "dataa_width", full ? 18 : std::max(wa, TZL_MRV_MAC_MULT::MIN_OPERAND_WIDTH));
    set_number(m, "datab_width", full ? 18 : std::max(wb, TZL_MRV_MAC_MULT::MIN_OPERAND_WIDTH));
    // Outside full-MAC mode the product is cut to wa + wb bits, which is all that two operands of
    // those widths can fill, even if the stage works on widened operands.
    set_number(m, "output_width", full ? 36 : p);
    set_mult_atom_registers(m, true);
    // When a port decides the sign, the stage must handle both representations, so the fixed
    // parameter is replaced by "VARIABLE".
    set_text(m, "mult_representation_a", used_signa() ? "VARIABLE" : REPRESENTATION_A.get_value(true));
    set_text(m, "mult_representation_b", used_signb() ? "VARIABLE" : REPRESENTATION_B.get_value(true));
    if (brellin) {
        yes_if(m, "DYNAMIC_SCAN_CHAIN_SUPPORTED",
               sourcea.is_used() || scanina.is_used() || scaninb.is_used() || sourceb.is_used());
        // A function has to be built when a port may switch it on as well as when the parameter
        // turns it on for good, hence the two conditions here and in the similar lines below.
        yes_if(m, "USING_ROUNDING", mult_round.is_used() || is_text(MULTIPLIER_ROUNDING, "YES"));
        yes_if(m, "USING_SATURATION", mult_saturation.is_used() || is_text(MULTIPLIER_SATURATION, "YES"));
        set_mult_atom_rounding(m, true);
    }
    atoms.mult = m;

    NBL_GENERATOR *o = new TZL_MRV_MAC_OUT(this, "iname=multout_atom", 0);
    nbl_assert_check(o != nullptr, __LINE__, BUILD_SOURCE);
    set_text(o, "operation_mode", "accumulator");
    if (!brellin) {
        set_number(o, "dataa_width", p);
        // The product uses dataa here and nothing is connected to datab, so datab gets a width of
        // 1.
        set_number(o, "datab_width", 1);
        set_number(o, "output_width", p + 16);
    } else {
        set_text(o, "LOADABLE_ACCUM_SUPPORTED", "YES");
        // Without a load atom dataa has nothing to carry and shrinks to one bit; with one it takes
        // the full 36-bit load bus.
        set_number(o, "dataa_width", sload ? 36 : 1);
        set_number(o, "datab_width", full ? 36 : p);
        set_number(o, "output_width", full ? 52 : p + 16);
        if (sload)
            set_text(o, "USING_LOADABLE_ACCUM", "YES");
        yes_if(o, "USING_MULT_SATURATION", mult_saturation.is_used() || is_text(MULTIPLIER_SATURATION, "YES"));
        yes_if(o, "USING_SATURATION", accum_saturation.is_used() || is_text(ACCUMULATOR_SATURATION, "YES"));
        yes_if(o, "USING_ROUNDING", accum_round.is_used() || is_text(ACCUMULATOR_ROUNDING, "YES"));
        set_brellin_output_controls(o, true);
    }
    set_output_atom_controls(o, brellin, true);
    atoms.out = o;
}

// Follows the data through the atoms: operands into the multiplier, the load value into the load
// atom, both results into the output atom, and its output to the ports. The widths and alignments
// used here must match those set by single_atom_dsp or single_atom_logic.
void TZL_MRVMULT_ACCUM::single_atom_wiring(SINGLE_ATOM &atoms)
{
    const bool brellin = get_device_info()->family_brellin();
    const bool full = use_full_mac();
    const int wa = width_a(), wb = width_b(), wr = width_result();
    const int p = wa + wb, acc = p + 16, wud = WIDTH_UPPER_DATA.get_value(true);
    NBL_GENERATOR *m = atoms.mult, *s = atoms.sload, *o = atoms.out;
    auto signed_rep = [&](NBL_PARAMETER_STRING &rep) { return is_text(rep, "SIGNED"); };

    // Operands, aligned to the top of the 18-bit inputs in full-MAC mode;
    // otherwise an operand narrower than the logic stage takes is widened by
    // its sign bit, or by zeros when it is unsigned (the DSP atom takes the
    // operand at its own width).
    const int stage_width = atoms.dsp ? 0 : TZL_MRV_MAC_MULT::MIN_OPERAND_WIDTH;
    auto operand = [&](NBL_PORT &input, NBL_PORT &source, int w, NBL_PARAMETER_STRING &rep) {
        if (full) {
            // A 10-bit operand goes to bits 17 to 8, with zeros in 7 to 0. If the other one has 12
            // bits, it is raised by 6, so the product is raised by 8 + 6 = 14 places, which is 36
            // - p for p = 22.
            input.range(17, 18 - w) = source;
            // An operand of 18 bits leaves nothing below it, and the range would otherwise start
            // at -1.
            if (w < 18)
                input.range(17 - w, 0) = 0;
            return;
        }
        input.range(w - 1, 0) = source;
        // For DSP atoms stage_width is 0 and the loop does not run. For a soft stage each added
        // bit repeats the top bit of a signed operand: 101, which is -3, stays -3, whereas zeros
        // would turn it into 5.
        for (int k = w; k < stage_width; ++k) {
            if (signed_rep(rep))
                input.range(k, k) = source.range(w - 1, w - 1);
            else
                input.range(k, k) = 0;
        }
    };
    // With the scan chain as the source the data input is tied to 0 so that it is not left open.
    if (is_text(INPUT_SOURCE_A, "SCANA"))
        m->port("dataa") = 0;
    else
        operand(m->port("dataa"), dataa, wa, REPRESENTATION_A);
    if (is_text(INPUT_SOURCE_B, "SCANB"))
        m->port("datab") = 0;
    else
        operand(m->port("datab"), datab, wb, REPRESENTATION_B);

    // The 36-bit load bus of the loadable accumulator, aligned to the top
    // of the accumulator.
    if (s) {
        NBL_WIRE *bus = new NBL_WIRE(this, generate_wire_name("sload_bus", ""), 36);
        nbl_assert_check(bus != nullptr, 3274, BUILD_SOURCE);
        NBL_PORT &l = *bus;
        // Bus bit k stands for accumulator bit k - pad. An 8 by 8 multiplier has a 32-bit
        // accumulator and a pad of 4. For 18 by 18 the accumulator has 52 bits and pad is -16, so
        // the bus covers accumulator bits 51 to 16.
        const int pad = 36 - acc;
        if (wr < acc) {
            NBL_PORT &top_bit = accum_sload_upper_data.range(wud - 1, wud - 1);
            // Fills the accumulator bits above the result. With acc = 32, pad = 4 and a 24-bit
            // result these are bus bits 28 to 35.
            for (int k = pad + wr; k <= pad + acc - 1; ++k) {
                // The accumulated value is signed if either operand is. With sign ports the top
                // bit is therefore repeated only while signa or signb is high, and an unsigned
                // load gets zeros instead.
                if ((used_signa() || used_signb()) && !mismatched_accum_sload_upper_data())
                    l.range(k, k) = top_bit & (signa | signb);
                else if (signed_rep(REPRESENTATION_A) || signed_rep(REPRESENTATION_B))
                    l.range(k, k) = top_bit;
                else
                    l.range(k, k) = 0;
            }
        }
        const int top = pad + (wr < acc ? wr : acc);
        // top is the position just above the highest result bit. In the example above it is 28, so
        // 10 bits of upper data go to bus bits 27 to 18 and zeros to 17 to 0. The upper data must
        // not be wider than top, or the lower bound would become negative.
        l.range(top - 1, top - wud) = accum_sload_upper_data;
        if (top - wud > 0)
            l.range(top - wud - 1, 0) = 0;
        s->port("dataa") = l.range(35, 18);
        s->port("datab") = l.range(17, 0);
    }

    if (brellin) {
        if (scanina.is_used())
            operand(m->port("scanina"), scanina, wa, REPRESENTATION_A);
        if (scaninb.is_used())
            operand(m->port("scaninb"), scaninb, wb, REPRESENTATION_B);
        // Drives an input of several atoms alike, skipping the load atom when there is none. A
        // port in use takes precedence; without one the input is tied to 1 or 0, so it is
        // connected in each case.
        auto control = [&](NBL_PORT &port, NBL_PARAMETER_STRING &setting, std::initializer_list<NBL_GENERATOR *> to,
                           const char *input) {
            for (NBL_GENERATOR *g : to) {
                if (!g)
                    continue;
                if (port.is_used())
                    g->port(input) = port;
                else
                    g->port(input) = is_text(setting, "YES") ? 1 : 0;
            }
        };
        control(mult_round, MULTIPLIER_ROUNDING, {m, s}, "round");
        control(mult_saturation, MULTIPLIER_SATURATION, {m, s}, "saturate");
        if (sourcea.is_used())
            m->port("sourcea") = sourcea;
        else if (is_text(INPUT_SOURCE_A, "SCANA"))
            m->port("sourcea") = 1;
        if (sourceb.is_used())
            m->port("sourceb") = sourceb;
        else if (is_text(INPUT_SOURCE_B, "SCANB"))
            m->port("sourceb") = 1;
        // Unlike control above, this leaves the input of the output atom unconnected when neither
        // the port nor a "YES" asks for the function.
        auto optional = [&](NBL_PORT &port, NBL_PARAMETER_STRING &setting, const char *input) {
            if (port.is_used())
                o->port(input) = port;
            else if (is_text(setting, "YES"))
                o->port(input) = 1;
        };
        optional(accum_round, ACCUMULATOR_ROUNDING, "round0");
        optional(accum_saturation, ACCUMULATOR_SATURATION, "saturate");
        optional(mult_saturation, MULTIPLIER_SATURATION, "multabsaturate");
    }

    // Signs.
    auto sign = [&](bool used, NBL_PORT &port, NBL_PARAMETER_STRING &rep, const char *input) {
        // Each atom that exists gets the same sign, because the product, the load value and the
        // accumulator have to agree on whether the top bit counts as a sign.
        for (NBL_GENERATOR *g : {s, m, o}) {
            if (!g)
                continue;
            if (used)
                g->port(input) = port;
            else
                g->port(input) = signed_rep(rep) ? 1 : 0;
        }
    };
    sign(used_signa(), signa, REPRESENTATION_A, "signa");
    sign(used_signb(), signb, REPRESENTATION_B, "signb");

    // Clocks, enables and clears, bit by bit.
    NBL_PORT_INPUT *clocks[] = {&clock0, &clock1, &clock2, &clock3};
    NBL_PORT_INPUT *enables[] = {&ena0, &ena1, &ena2, &ena3};
    NBL_PORT_INPUT *clears[] = {&aclr0, &aclr1, &aclr2, &aclr3};
    const char *digits[] = {"0", "1", "2", "3"};
    // A clock and its enable are connected as a pair. A clock bit that the atom does not use is
    // tied to 1, which gives it no edges, and its enable bit is left alone.
    auto clock_bit = [&](NBL_GENERATOR *g, int i, bool used) {
        if (used) {
            g->port("clk").range(i, i) = *clocks[i];
            g->port("ena").range(i, i) = *enables[i];
        } else {
            g->port("clk").range(i, i) = 1;
        }
    };
    // Each atom is asked about its own registers, so one clock may reach the multiplier and not
    // the output atom. Clear bits are connected only where a register uses them.
    for (int i = 0; i < 4; ++i) {
        clock_bit(m, i, using_clock_mult(digits[i]) != 0);
        if (s)
            clock_bit(s, i, using_clock_multsload(digits[i]) != 0);
        clock_bit(o, i, using_clock_multout(digits[i]) != 0);
        if (using_clear_mult(digits[i]))
            m->port("aclr").range(i, i) = *clears[i];
        if (s && using_clear_multsload(digits[i]))
            s->port("aclr").range(i, i) = *clears[i];
        if (using_clear_multout(digits[i]))
            o->port("aclr").range(i, i) = *clears[i];
    }

    // The product into the output atom.
    NBL_PORT &product = m->port("dataout");
    if (!brellin) {
        o->port("dataa").range(p - 1, 0) = product.range(p - 1, 0);
    } else if (!s) {
        // The soft stage has an output of exactly p bits and full-MAC mode uses all 36, so the
        // whole port fits datab. The DSP atom has no output width setting here, so its low p bits
        // are picked out explicitly.
        if (!atoms.dsp || full)
            o->port("datab") = product;
        else
            o->port("datab").range(p - 1, 0) = product.range(p - 1, 0);
        // With no load value the DSP atom's dataa is tied to 0; the soft stage has only a one-bit
        // dataa and needs no such line.
        if (atoms.dsp)
            o->port("dataa") = 0;
    } else {
        o->port("dataa") = s->port("dataout");
        if (atoms.dsp && !full)
            o->port("datab").range(p - 1, 0) = product.range(p - 1, 0);
        else
            o->port("datab") = product;
    }

    // Scan outputs.
    if (scanouta.is_used())
        scanouta = full ? m->port("scanouta").range(17, 18 - wa) : m->port("scanouta").range(wa - 1, 0);
    // The scan output holds the operand in the same alignment as the input, so in full-MAC mode a
    // 10-bit operand is read back from bits 17 to 8.
    if (scanoutb.is_used())
        scanoutb = full ? m->port("scanoutb").range(17, 18 - wb) : m->port("scanoutb").range(wb - 1, 0);

    o->port("zeroacc") = accum_sload;
    if (used_addnsub())
        o->port("addnsub0") = addnsub;
    else
        o->port("addnsub0") = nbl_equal_nocase(ACCUM_DIRECTION.get_value(true), s_add_direction) ? 1 : 0;

    NBL_PORT &sum = o->port("dataout");
    // Outside full-MAC mode accumulator bit 0 is output bit 0, so the result is simply the low
    // part of the sum.
    if (!full) {
        result.range(wr - 1, 0) = sum.range(wr - 1, 0);
    } else {
        full_mac_flags(sum);
        // Up to 48 bits the result is taken from output bits 51 to 4, leaving out the low four
        // bits, among which are the saturation flags. A wider result does not fit there and reads
        // the output directly.
        if (wr < 49) {
            NBL_WIRE *result_wire = new NBL_WIRE(this, "result_wire", 48);
            nbl_assert_check(result_wire != nullptr, __LINE__, BUILD_SOURCE);
            *result_wire = sum.range(51, 4);
            // Accumulator bit k is bit k + 32 - p of result_wire, and top is one above the last
            // bit wanted. For 12 by 12 operands and a 30-bit result, p is 24, top is 38 and lo is
            // 8, so the result is bits 37 to 8.
            const int top = wr < acc ? wr + 32 - p : 48;
            const int lo = top - wr > 0 ? top - wr : 0;
            if (top - lo >= wr) {
                result = result_wire->range(top - 1, lo);
            } else {
                // Reached when p is above 32, as the lowest accumulator bits then lie in the four
                // that were left out. With 18 by 18 operands and a 40-bit result top is 36: result
                // bits 39 to 4 come from the wire and bits 3 to 0 are zero.
                result.range(wr - 1, wr - top) = result_wire->range(top - 1, 0);
                result.range(wr - top - 1, 0) = 0;
            }
        } else {
            const int top = wr < acc ? wr + 36 - p : 52;
            result = sum.range(top - 1, top - wr);
        }
    }

    if (!overflow.is_used())
        return;
    if (!external_overflow_emulation()) {
        overflow = o->port("accoverflow");
        return;
    }
    // Overflow shows in the relation between the result's top bit and the bit above it, so both
    // are tapped from the sum. The shift follows the full-MAC alignment: for p = 24 and a 30-bit
    // result they are output bits 42 and 41.
    NBL_WIRE *msb_bit = new NBL_WIRE(this, "msb_bit", 0);
    NBL_WIRE *msb_bit_1 = new NBL_WIRE(this, "msb_bit_1", 0);
    nbl_assert_check(msb_bit && msb_bit_1, __LINE__, BUILD_SOURCE);
    // In full-MAC mode bit k of the accumulator sits at bit k + 36 - P of
    // the atom's output.
    const int shift = full ? 36 - p : 0;
    *msb_bit = sum.range(wr + shift, wr + shift);
    *msb_bit_1 = sum.range(wr - 1 + shift, wr - 1 + shift);
    overflow = *calculate_external_overflow(msb_bit, msb_bit_1);
}

// The saturation flags of the full-MAC mode: bits 1 and 2 of the output,
// gated by the saturation control delayed as far as the output register.
void TZL_MRVMULT_ACCUM::full_mac_flags(NBL_PORT &sum)
{
    // The four clocks, enables and clears are gathered with index 0 in the lowest bit, so that the
    // number from clock_translate_n or clear_translate_n can select a bit directly.
    NBL_WIRE *clock_wire = new NBL_WIRE(this, "clock_wire", 4);
    NBL_WIRE *ena_wire = new NBL_WIRE(this, "ena_wire", 4);
    NBL_WIRE *aclr_wire = new NBL_WIRE(this, "aclr_wire", 4);
    nbl_assert_check(clock_wire && ena_wire && aclr_wire, __LINE__, BUILD_SOURCE);
    *clock_wire = (clock3, clock2, clock1, clock0);
    *ena_wire = (ena3, ena2, ena1, ena0);
    *aclr_wire = (aclr3, aclr2, aclr1, aclr0);
    // Makes one flip-flop for the flag gates. One index picks both clock and enable, and the
    // active-high clear is inverted for clrn.
    auto dffe = [&](const std::string &name, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear,
                    NBL_PORT &d) {
        NBL_DFFE *reg = new NBL_DFFE(this, 0);
        nbl_assert_check(reg != nullptr, __LINE__, BUILD_SOURCE);
        reg->set_dffe_instance_name(name);
        int c = clock_translate_n(clock.get_value(true));
        int a = clear_translate_n(clear.get_value(true));
        reg->clk = clock_wire->range(c, c);
        reg->ena = ena_wire->range(c, c);
        reg->clrn = !aclr_wire->range(a, a);
        reg->d = d;
        return reg;
    };
    // The row of the table below for one flag. Parameters and ports are held by reference, so
    // assigning to flag drives the real output port.
    struct FLAG {
        NBL_PARAMETER_STRING &port_setting;
        NBL_PORT_INPUT &control;
        NBL_PORT_OUTPUT &flag;
        int bit;
        const char *stem;
        NBL_PARAMETER_STRING &first_clock;
        NBL_PARAMETER_STRING &first_clear;
        NBL_PARAMETER_STRING &second_clock;
        NBL_PARAMETER_STRING &second_clear;
    };
    FLAG flags[] = {
        {PORT_MULT_IS_SATURATED, mult_saturation, mult_is_saturated, 1, "mult_is_saturated", MULT_SATURATION_REG,
         MULT_SATURATION_ACLR, MULTIPLIER_REG, MULTIPLIER_ACLR},
        {PORT_ACCUM_IS_SATURATED, accum_saturation, accum_is_saturated, 2, "accum_is_saturated",
         ACCUM_SATURATION_REG, ACCUM_SATURATION_ACLR, ACCUM_SATURATION_PIPELINE_REG, ACCUM_SATURATION_PIPELINE_ACLR},
    };
    for (FLAG &f : flags) {
        if (!is_text(f.port_setting, "USED"))
            continue;
        // Without a control port there is nothing to gate with, and the bit from the atom goes out
        // as it is.
        if (!f.control.is_used()) {
            f.flag = sum.range(f.bit, f.bit);
            continue;
        }
        const std::string stem = f.stem;
        NBL_WIRE *first = new NBL_WIRE(this, stem + "1", 0);
        NBL_WIRE *second = new NBL_WIRE(this, stem + "2", 0);
        nbl_assert_check(first && second, __LINE__, BUILD_SOURCE);
        // An unregistered level passes the control straight on. With the first level on "CLOCK1"
        // and the second "UNREGISTERED", the control crosses two flip-flops in all: _dffe1 and
        // _dffe3.
        if (!is_text(f.first_clock, "UNREGISTERED"))
            *first = dffe(stem + "_dffe1", f.first_clock, f.first_clear, f.control)->q;
        else
            *first = f.control;
        if (!is_text(f.second_clock, "UNREGISTERED"))
            *second = dffe(stem + "_dffe2", f.second_clock, f.second_clear, *first)->q;
        else
            *second = *first;
        // The last flip-flop uses the clock of the output register, so the gate changes together
        // with the flag bit in the registered sum. Without this step it would belong to a later
        // operation than the flag.
        NBL_DFFE *third = dffe(stem + "_dffe3", OUTPUT_REG, OUTPUT_ACLR, *second);
        f.flag = third->q & sum.range(f.bit, f.bit);
    }
}
