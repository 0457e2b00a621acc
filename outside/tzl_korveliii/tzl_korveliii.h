// I/O cells of the Korvel III family: the registers, delay chains, strobe
// logic, clock dividers, configuration registers and output buffer that
// external-memory datapaths are built from, and the Pendra III clock
// control that the strobe paths of that family share with them. Each cell
// is a primitive written as an instance of the library cell of its entity
// name (VHDL component library korveliii.korveliii_components); the
// simulation models are tests/models/korveliii_io.v and
// tests/models/korveliii_io.vhd.
//
// Every cell has the parameter device_family, which it inherits from the
// generator that places it. Text parameters take any value; the models compare them with their
// upper-case or lower-case form ("TRUE" or "true"). Inputs left open read
// 0, except `ena`, `clkena` and dqsenable, which read 1 (the writers connect
// these defaults; the VHDL models declare them too).
//
// Behaviour of the models (STEP is 25 ps):
//   korveliii_delay_chain: dataout is datain delayed by delayctrlin * STEP
//     (transport delay: every edge passes).
//   korveliii_dqs_delay_chain: dqsbusout is strobe_in delayed by
//     (phase * 8 + control) * STEP, where phase is phasectrlin when
//     use_phasectrlin is "TRUE", else phase_setting (its low four bits), and
//     control is delayctrlin, plus offsetctrlin when dqs_offsetctrl_enable
//     is "TRUE" (6 bits, wrapping). With dqs_ctrl_latches_enable "TRUE" the
//     control is held in latches that follow it only while dqsupdateen is 1.
//     dqs_input_frequency, delay_buffer_mode and dqs_phase_shift change
//     nothing.
//   korveliii_dqs_enable: dqsbusout = strobe_in AND the enable, the enable
//     being dqsenable as it stood when strobe_in was last low (a latch open
//     while the strobe is low, so a gate never cuts a strobe pulse short).
//     It powers up enabled.
//   korveliii_dqs_enable_ctrl: registers enable_ctrl_in on the rising edge
//     of clk, on the falling edge when the phase is inverted (invert_phase
//     "TRUE", or "DYNAMIC" with phase_invert_in 1); then one more register
//     on the falling edge of clk when delay_dqs_enable_by_half_cycle is
//     "TRUE", and one more on the rising edge when add_phase_transfer_reg
//     is "TRUE" (or "DYNAMIC" with phase_transfer_ena 1); enable_ctrl_out
//     is the last of them. Registers power up at 0. The phase and level
//     settings change nothing.
//   korveliii_ddio_out: on the rising edge of its clock (clka when
//     separate_clocks_mode is "TRUE", else clk) with ena 1 it takes datainhi
//     and datainlo; dataout shows the high bit while the clock is high and
//     the low bit (handed over at the falling edge) while it is low. The
//     same in half_rate_mode, where the clock is the half-rate clock.
//   korveliii_ddio_oe: dataout is oe registered on the rising edge of clk
//     with ena 1.
//   korveliii_ddio_in: at each rising edge of clk with ena 1, dataouthi
//     takes datain and dataoutlo takes what datain was at the falling edge
//     before it (the rising edge of clkn when use_clkn is "TRUE").
//   korveliii_half_rate_input: at the falling edge of clk the pair datain
//     is kept; at the rising edge dataout takes {datain[1], datain[0],
//     kept[1], kept[0]} (the later pair in bits 3 and 2). With
//     use_dataoutbypass "TRUE" and dataoutbypass 1 every bit of dataout is
//     direct_data_in, at once.
//   korveliii_input_phase_alignment: datain is registered on the rising
//     edge of clk (falling when invert_phase is "TRUE", or "DYNAMIC" with
//     phase_invert_in 1), then passes one rising-edge register for each of
//     add_input_cycle_delay and add_phase_transfer_reg that holds ("TRUE",
//     or "DYNAMIC" with cycle_delay_ena / phase_transfer_ena 1) and, unless
//     bypass_output_register is "TRUE", an output register.
//   korveliii_output_phase_alignment: with operation_mode "ddio_out" a
//     double-rate register of datain[1] (high half) and datain[0] (low
//     half), as korveliii_ddio_out; any other mode registers datain[0] on
//     the rising edge of clk with clkena 1.
//   korveliii_io_clock_divider: clkout halves clk: it toggles at each rising
//     edge of clk (inverted when invert_phase is "TRUE", or "DYNAMIC" with
//     phase_invert_in 1). slaveout is the divider's state; with use_masterin
//     "TRUE" the state follows masterin (it takes the inverse of masterin at
//     each rising edge of clk), so that chained dividers run in phase.
//   korveliii_io_obuf: drives o with i while oe is 1 (with
//     open_drain_output "TRUE" it drives only a 0 and releases o for a 1),
//     else releases o.
//   pendraiii_clkctrl: outclk is the inclk bit that clkselect names, while
//     ena is 1; 0 otherwise.
//   korveliii_io_config and korveliii_dqs_config: a shift register that
//     takes datain at each rising edge of clk while ena is 1 (the first bit
//     shifted in ends in the highest place), and a settings register that
//     takes the whole shift register at each rising edge of update; the
//     settings outputs are fields of the settings register, in the order
//     of the output ports, the first output in the lowest bits. Both power
//     up at 0.
//
// The registers of korveliii_ddio_in, _ddio_out, _ddio_oe, _half_rate_input,
// _input_phase_alignment and _output_phase_alignment: areset 1 clears them at
// once when async_mode is "CLEAR" and presets them when it is "PRESET";
// sreset 1 at an active clock edge clears or presets them after sync_mode
// (where the cell has sync_mode); power_up "HIGH" starts them at 1, else 0.
#ifndef TZL_KORVELIII_H
#define TZL_KORVELIII_H

#include <initializer_list>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_korveliii_members.h"
#include "tzl_outside_cell.h"

#define TZL_KORVELIII_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_korveliii_version(NBL_VERSION_MAP &versions);

// Widths of the control and settings ports.
namespace korveliii {
const int DELAY_CONTROL_WIDTH = 4;  // delay chain delayctrlin, the *_delay_setting(1) outputs
const int SHORT_DELAY_WIDTH = 3;    // *_delay_setting2, dqs_enable_delay_setting
const int DLL_CONTROL_WIDTH = 6;    // delayctrlin of the DLL-controlled cells, offsetctrlin
const int PHASE_WIDTH = 4;          // phasectrlin and the phase settings
const int DIVIDER_SELECT_WIDTH = 2; // phase_select_in, io_clock_divider_setting
}  // namespace korveliii

// What every cell shares: primitive, library, version and a text
// parameter that takes any value.
class TZL_KORVELIII_ATOM : public NBL_GENERATOR {
public:
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_korveliii_version(versions); }
    int get_resource_unit(std::string &unit) override
    {
        unit = "io_atom";
        return 1;
    }

    // The family, handed down from the generator that places the cell.
    NBL_PARAMETER_STRING device_family;

protected:
    TZL_KORVELIII_ATOM(NBL_GENERATOR *parent, const char *cell, const char *parameters, int count);
    // Ends the construction: widths, and the inputs that read 1 when left open.
    void finish(std::initializer_list<NBL_PORT_INPUT *> inputs, std::initializer_list<NBL_PORT_INPUT *> ones = {});
    // Gives a text parameter its default and lets it take any value.
    static void open(NBL_PARAMETER_STRING &parameter) { parameter.set_allow_all_values(); }

private:
    TZL_KORVELIII_ATOM(const TZL_KORVELIII_ATOM &) = delete;
    TZL_KORVELIII_ATOM &operator=(const TZL_KORVELIII_ATOM &) = delete;
};

#define TZL_KORVELIII_ATOM_MEMBERS(CLASS)                                                             \
public:                                                                                               \
    explicit CLASS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0); \
    ~CLASS() override;                                                                                \
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;

class TZL_KORVELIII_DDIO_IN : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DDIO_IN)
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING async_mode;
    NBL_PARAMETER_STRING sync_mode;
    NBL_PARAMETER_STRING use_clkn;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT clkn;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT areset;
    NBL_PORT_INPUT sreset;
    NBL_PORT_OUTPUT dataouthi;
    NBL_PORT_OUTPUT dataoutlo;
};

class TZL_KORVELIII_DDIO_OE : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DDIO_OE)
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING async_mode;
    NBL_PARAMETER_STRING sync_mode;
    NBL_PORT_INPUT oe;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT areset;
    NBL_PORT_INPUT sreset;
    NBL_PORT_OUTPUT dataout;
};

class TZL_KORVELIII_DDIO_OUT : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DDIO_OUT)
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING async_mode;
    NBL_PARAMETER_STRING sync_mode;
    NBL_PARAMETER_STRING half_rate_mode;
    NBL_PARAMETER_STRING separate_clocks_mode;
    NBL_PORT_INPUT datainhi;
    NBL_PORT_INPUT datainlo;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT clka;
    NBL_PORT_INPUT clkb;
    NBL_PORT_INPUT clkc;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT areset;
    NBL_PORT_INPUT sreset;
    NBL_PORT_OUTPUT dataout;
};

class TZL_KORVELIII_DELAY_CHAIN : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DELAY_CHAIN)
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT delayctrlin;  // DELAY_CONTROL_WIDTH bits
    NBL_PORT_OUTPUT dataout;
};

class TZL_KORVELIII_DQS_CONFIG : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DQS_CONFIG)
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT update;
    // Settings, in register order from bit 0.
    NBL_PORT_OUTPUT io_clock_divider_setting;        // DIVIDER_SELECT_WIDTH
    NBL_PORT_OUTPUT resync_phase_setting;            // PHASE_WIDTH
    NBL_PORT_OUTPUT resync_phase_invert;             // 1
    NBL_PORT_OUTPUT dqs_input_phase_setting;         // PHASE_WIDTH
    NBL_PORT_OUTPUT dqs_busout_delay_setting;        // DELAY_CONTROL_WIDTH
    NBL_PORT_OUTPUT dqs_enable_ctrl_phase_setting;   // PHASE_WIDTH
    NBL_PORT_OUTPUT dqs_enable_ctrl_phase_invert;    // 1
    NBL_PORT_OUTPUT dqs_enable_ctrl_phase_transfer;  // 1
    NBL_PORT_OUTPUT dqs_enable_delay_setting;        // SHORT_DELAY_WIDTH
    NBL_PORT_OUTPUT input_cycle_delay_setting;       // 1
    NBL_PORT_OUTPUT ipa_phase_transfer_setting;      // 1
    NBL_PORT_OUTPUT dataoutbypass_setting;           // 1
    NBL_PORT_OUTPUT dqs_output_setting_1;            // 1
    NBL_PORT_OUTPUT dqs_output_setting_2;            // 1
    NBL_PORT_OUTPUT dq_output_setting_1;             // 1
    NBL_PORT_OUTPUT dq_output_setting_2;             // 1
    NBL_PORT_OUTPUT output_setting_3;                // 1
    NBL_PORT_OUTPUT output_setting_4;                // 1
    NBL_PORT_OUTPUT oct_delay_setting1;              // DELAY_CONTROL_WIDTH
    NBL_PORT_OUTPUT oct_delay_setting2;              // SHORT_DELAY_WIDTH
    NBL_PORT_OUTPUT oct_setting_3;                   // 1
    NBL_PORT_OUTPUT oct_setting_4;                   // 1
};

class TZL_KORVELIII_DQS_DELAY_CHAIN : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DQS_DELAY_CHAIN)
    NBL_PARAMETER_STRING dqs_input_frequency;
    NBL_PARAMETER_STRING use_phasectrlin;
    NBL_PARAMETER_INTEGER phase_setting;
    NBL_PARAMETER_STRING delay_buffer_mode;
    NBL_PARAMETER_INTEGER dqs_phase_shift;
    NBL_PARAMETER_STRING dqs_offsetctrl_enable;
    NBL_PARAMETER_STRING dqs_ctrl_latches_enable;
    NBL_PORT_INPUT strobe_in;
    NBL_PORT_INPUT delayctrlin;   // DLL_CONTROL_WIDTH
    NBL_PORT_INPUT phasectrlin;   // PHASE_WIDTH
    NBL_PORT_INPUT offsetctrlin;  // DLL_CONTROL_WIDTH
    NBL_PORT_INPUT dqsupdateen;
    NBL_PORT_OUTPUT dqsbusout;
};

class TZL_KORVELIII_DQS_ENABLE : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DQS_ENABLE)
    NBL_PORT_INPUT strobe_in;
    NBL_PORT_INPUT dqsenable;
    NBL_PORT_OUTPUT dqsbusout;
};

class TZL_KORVELIII_DQS_ENABLE_CTRL : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_DQS_ENABLE_CTRL)
    NBL_PARAMETER_STRING use_phasectrlin;
    NBL_PARAMETER_INTEGER phase_setting;
    NBL_PARAMETER_STRING level_dqs_enable;
    NBL_PARAMETER_STRING delay_dqs_enable_by_half_cycle;
    NBL_PARAMETER_STRING add_phase_transfer_reg;
    NBL_PARAMETER_STRING invert_phase;
    NBL_PORT_INPUT enable_ctrl_in;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT delayctrlin;  // DLL_CONTROL_WIDTH
    NBL_PORT_INPUT phasectrlin;  // PHASE_WIDTH
    NBL_PORT_INPUT phase_invert_in;
    NBL_PORT_INPUT phase_transfer_ena;
    NBL_PORT_OUTPUT enable_ctrl_out;
};

class TZL_KORVELIII_HALF_RATE_INPUT : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_HALF_RATE_INPUT)
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING async_mode;
    NBL_PARAMETER_STRING use_dataoutbypass;
    NBL_PORT_INPUT datain;  // 2 bits: bit 1 high, bit 0 low
    NBL_PORT_INPUT direct_data_in;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT areset;
    NBL_PORT_INPUT dataoutbypass;
    NBL_PORT_OUTPUT dataout;  // 4 bits
};

class TZL_KORVELIII_INPUT_PHASE_ALIGNMENT : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_INPUT_PHASE_ALIGNMENT)
    NBL_PARAMETER_STRING use_phasectrlin;
    NBL_PARAMETER_INTEGER phase_setting;
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING async_mode;
    NBL_PARAMETER_STRING add_input_cycle_delay;
    NBL_PARAMETER_STRING bypass_output_register;
    NBL_PARAMETER_STRING add_phase_transfer_reg;
    NBL_PARAMETER_STRING invert_phase;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT delayctrlin;  // DLL_CONTROL_WIDTH
    NBL_PORT_INPUT areset;
    NBL_PORT_INPUT phasectrlin;  // PHASE_WIDTH
    NBL_PORT_INPUT phase_invert_in;
    NBL_PORT_INPUT cycle_delay_ena;
    NBL_PORT_INPUT phase_transfer_ena;
    NBL_PORT_OUTPUT dataout;
};

class TZL_KORVELIII_IO_CLOCK_DIVIDER : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_IO_CLOCK_DIVIDER)
    NBL_PARAMETER_STRING use_phasectrlin;
    NBL_PARAMETER_INTEGER phase_setting;
    NBL_PARAMETER_STRING invert_phase;
    NBL_PARAMETER_STRING use_masterin;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT phase_select_in;  // DIVIDER_SELECT_WIDTH
    NBL_PORT_INPUT delayctrlin;      // DLL_CONTROL_WIDTH
    NBL_PORT_INPUT phasectrlin;      // PHASE_WIDTH
    NBL_PORT_INPUT phase_invert_in;
    NBL_PORT_INPUT masterin;
    NBL_PORT_OUTPUT clkout;
    NBL_PORT_OUTPUT slaveout;
};

class TZL_KORVELIII_IO_CONFIG : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_IO_CONFIG)
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT update;
    // Settings, in register order from bit 0.
    NBL_PORT_OUTPUT input_delay_setting;    // DELAY_CONTROL_WIDTH
    NBL_PORT_OUTPUT output_delay_setting1;  // DELAY_CONTROL_WIDTH
    NBL_PORT_OUTPUT output_delay_setting2;  // SHORT_DELAY_WIDTH
    NBL_PORT_OUTPUT opa_setting_1;          // 1
    NBL_PORT_OUTPUT opa_setting_2;          // 1
};

class TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT : public TZL_KORVELIII_ATOM {
    TZL_KORVELIII_ATOM_MEMBERS(TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT)
    NBL_PARAMETER_STRING operation_mode;
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING async_mode;
    NBL_PARAMETER_STRING sync_mode;
    NBL_PARAMETER_STRING dynamic_mode_1;
    NBL_PARAMETER_STRING dynamic_mode_2;
    NBL_PARAMETER_STRING dynamic_mode_3;
    NBL_PARAMETER_STRING dqs_mode;
    // Whether io_config_in_1 and _2 are read; "NONE" (the default): not.
    NBL_PARAMETER_STRING config_select;
    NBL_PORT_INPUT datain;  // 2 bits: bit 1 high, bit 0 low
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT clkena;
    NBL_PORT_INPUT delayctrlin;  // DLL_CONTROL_WIDTH
    NBL_PORT_INPUT dqs_config_in_1;
    NBL_PORT_INPUT dqs_config_in_2;
    NBL_PORT_INPUT dqs_config_in_3;
    NBL_PORT_INPUT dqs_config_in_4;
    NBL_PORT_INPUT io_config_in_1;
    NBL_PORT_INPUT io_config_in_2;
    NBL_PORT_INPUT areset;
    NBL_PORT_INPUT sreset;
    NBL_PORT_OUTPUT dataout;
};

// The output buffer and the Pendra III clock control carry no family: they
// are declared from their member tables (tzl_korveliii_members.h).
TZL_OUTSIDE_CELL_CLASS(TZL_KORVELIII_IO_OBUF, TZL_KORVELIII_IO_OBUF_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_PENDRAIII_CLKCTRL, TZL_PENDRAIII_CLKCTRL_MEMBERS)

#endif
