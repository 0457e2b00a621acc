// The DSP multiply-accumulate atoms of the Korvel family: the multiplier
// half and the output half of a slice. Both are primitives instantiated as
// the library cells "korvel_mac_mult" and "korvel_mac_out" (VHDL component
// library korvel.korvel_components); their simulation models are
// tests/models/korvel_mac.v and korvel_mac.vhd.
//
// Registers. Each register of an atom is chosen by a clock selection and a
// clear selection, "0" to "3" (bit i of the 4-bit buses clk, ena and aclr)
// or "unused": a clock "unused" leaves the register out (its input passes
// straight through), a clear "unused" gives it no clear. A register takes
// its input on a rising edge of its clk bit while that ena bit is 1, is
// cleared at once while its aclr bit is 1, and powers up at 0.
//
// TZL_KORVEL_MAC_MULT: A (dataa, or scanina while sourcea is 1) and B
// (datab, or scaninb while sourceb is 1) pass their input registers, signa
// and signb theirs; scanouta and scanoutb carry the registered operands.
// dataout, dataa_width + datab_width bits, is the product of the registered
// operands, each signed while its registered sign is 1 (two's complement)
// and unsigned otherwise, or their concatenation {A, B} when
// bypass_multiplier is "yes"; it passes the output register. round and
// saturate (with their registers) are accepted and change nothing: the
// model neither rounds nor saturates.
//
// TZL_KORVEL_MAC_OUT ("accumulator"): signa, signb, addnsub0 and zeroacc pass
// their first registers and then their pipeline registers; the accumulator
// is the output register, dataout_width (W) bits. On each enabled edge of
// the output clock, exactly:
//   base = the accumulator, or, while zeroacc is 1, 0 - on the Brellin-class
//          block (output1_clock set; it is "none" on the Korvel block)
//          dataa aligned to the top of the W bits instead;
//   term = datab + datac + datad, plus dataa on the Korvel block, each
//          signed while signa OR signb is 1;
//   sum  = base + term while addnsub0 is 1, base - term otherwise;
//   dataout takes the low W bits of sum and accoverflow whether sum lies
//   outside the range of a W-bit number (signed while signa OR signb is 1).
// An "unused" output clock takes bit 3. The rounding and saturation inputs
// and their registers are accepted and change nothing, so the saturation
// flags that a 52-bit result carries in bits 1 and 2 never rise: those bits
// are result bits. In the four-product form the data inputs first pass the
// multiplier-stage registers (multiplier01_clock for dataa and datab,
// multiplier23_clock for datac and datad), and accum_direction "sub"
// reverses the sense of addnsub0; the product directions, rounding and
// saturation modes and their widths are declared and not modelled, and the
// four data inputs are always added.
#ifndef TZL_KORVEL_MAC_H
#define TZL_KORVEL_MAC_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_korvel.h"

class TZL_KORVEL_MAC_MULT : public NBL_GENERATOR {
public:
    TZL_KORVEL_MAC_MULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KORVEL_MAC_MULT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }
    int get_resource_unit(std::string &unit) override;

    NBL_PARAMETER_INTEGER dataa_width;
    NBL_PARAMETER_INTEGER datab_width;
    NBL_PARAMETER_STRING dataa_clock;
    NBL_PARAMETER_STRING datab_clock;
    NBL_PARAMETER_STRING signa_clock;
    NBL_PARAMETER_STRING signb_clock;
    NBL_PARAMETER_STRING output_clock;
    NBL_PARAMETER_STRING round_clock;
    NBL_PARAMETER_STRING saturate_clock;
    NBL_PARAMETER_STRING dataa_clear;
    NBL_PARAMETER_STRING datab_clear;
    NBL_PARAMETER_STRING signa_clear;
    NBL_PARAMETER_STRING signb_clear;
    NBL_PARAMETER_STRING output_clear;
    NBL_PARAMETER_STRING round_clear;
    NBL_PARAMETER_STRING saturate_clear;
    NBL_PARAMETER_STRING bypass_multiplier;

    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT signa;
    NBL_PORT_INPUT signb;
    NBL_PORT_INPUT scanina;
    NBL_PORT_INPUT scaninb;
    NBL_PORT_INPUT sourcea;
    NBL_PORT_INPUT sourceb;
    NBL_PORT_INPUT round;
    NBL_PORT_INPUT saturate;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT scanouta;
    NBL_PORT_OUTPUT scanoutb;

private:
    TZL_KORVEL_MAC_MULT(const TZL_KORVEL_MAC_MULT &) = delete;
    TZL_KORVEL_MAC_MULT &operator=(const TZL_KORVEL_MAC_MULT &) = delete;
};

class TZL_KORVEL_MAC_OUT : public NBL_GENERATOR {
public:
    TZL_KORVEL_MAC_OUT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KORVEL_MAC_OUT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }
    int get_resource_unit(std::string &unit) override;

    NBL_PARAMETER_STRING operation_mode;
    NBL_PARAMETER_STRING multiplier1_direction;
    NBL_PARAMETER_STRING multiplier3_direction;
    NBL_PARAMETER_STRING accum_direction;
    NBL_PARAMETER_INTEGER dataa_width;
    NBL_PARAMETER_INTEGER datab_width;
    NBL_PARAMETER_INTEGER datac_width;
    NBL_PARAMETER_INTEGER datad_width;
    NBL_PARAMETER_INTEGER dataout_width;
    NBL_PARAMETER_STRING addnsub0_clock;
    NBL_PARAMETER_STRING zeroacc_clock;
    NBL_PARAMETER_STRING signa_clock;
    NBL_PARAMETER_STRING signb_clock;
    NBL_PARAMETER_STRING output_clock;
    NBL_PARAMETER_STRING output1_clock;
    NBL_PARAMETER_STRING output2_clock;
    NBL_PARAMETER_STRING output3_clock;
    NBL_PARAMETER_STRING output4_clock;
    NBL_PARAMETER_STRING output5_clock;
    NBL_PARAMETER_STRING output6_clock;
    NBL_PARAMETER_STRING output7_clock;
    NBL_PARAMETER_STRING addnsub0_clear;
    NBL_PARAMETER_STRING zeroacc_clear;
    NBL_PARAMETER_STRING signa_clear;
    NBL_PARAMETER_STRING signb_clear;
    NBL_PARAMETER_STRING output_clear;
    NBL_PARAMETER_STRING addnsub0_pipeline_clock;
    NBL_PARAMETER_STRING zeroacc_pipeline_clock;
    NBL_PARAMETER_STRING signa_pipeline_clock;
    NBL_PARAMETER_STRING signb_pipeline_clock;
    NBL_PARAMETER_STRING addnsub0_pipeline_clear;
    NBL_PARAMETER_STRING zeroacc_pipeline_clear;
    NBL_PARAMETER_STRING signa_pipeline_clear;
    NBL_PARAMETER_STRING signb_pipeline_clear;
    NBL_PARAMETER_STRING multiplier01_clock;
    NBL_PARAMETER_STRING multiplier01_clear;
    NBL_PARAMETER_STRING multiplier23_clock;
    NBL_PARAMETER_STRING multiplier23_clear;
    NBL_PARAMETER_STRING round0_clock;
    NBL_PARAMETER_STRING round0_clear;
    NBL_PARAMETER_STRING round0_pipeline_clock;
    NBL_PARAMETER_STRING round0_pipeline_clear;
    NBL_PARAMETER_STRING saturate_clock;
    NBL_PARAMETER_STRING saturate_clear;
    NBL_PARAMETER_STRING saturate_pipeline_clock;
    NBL_PARAMETER_STRING saturate_pipeline_clear;
    NBL_PARAMETER_STRING multabsaturate_clock;
    NBL_PARAMETER_STRING multabsaturate_clear;
    NBL_PARAMETER_STRING multabsaturate_pipeline_clock;
    NBL_PARAMETER_STRING multabsaturate_pipeline_clear;
    NBL_PARAMETER_STRING round_mode;
    NBL_PARAMETER_INTEGER round_width;
    NBL_PARAMETER_STRING saturate_mode;
    NBL_PARAMETER_INTEGER saturate_width;

    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT datac;
    NBL_PORT_INPUT datad;
    NBL_PORT_INPUT signa;
    NBL_PORT_INPUT signb;
    NBL_PORT_INPUT zeroacc;
    NBL_PORT_INPUT addnsub0;
    NBL_PORT_INPUT round0;
    NBL_PORT_INPUT saturate;
    NBL_PORT_INPUT multabsaturate;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT accoverflow;

private:
    TZL_KORVEL_MAC_OUT(const TZL_KORVEL_MAC_OUT &) = delete;
    TZL_KORVEL_MAC_OUT &operator=(const TZL_KORVEL_MAC_OUT &) = delete;
};

#endif
