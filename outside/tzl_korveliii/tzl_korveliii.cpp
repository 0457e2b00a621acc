// Korvel III I/O cells and the Pendra III clock control: parameters, ports
// and version.
#include "tzl_korveliii.h"

using namespace korveliii;

void get_tzl_korveliii_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_korveliii"] = TZL_KORVELIII_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_KORVELIII_ATOM::TZL_KORVELIII_ATOM(NBL_GENERATOR *parent, const char *cell, const char *parameters, int count)
    : NBL_GENERATOR(parent, cell, parameters, count), device_family(this, "device_family", "", -1)
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korveliii.korveliii_components", true);
}

void TZL_KORVELIII_ATOM::finish(std::initializer_list<NBL_PORT_INPUT *> inputs,
                                std::initializer_list<NBL_PORT_INPUT *> ones)
{
    set_instance_basename(get_name());
    process_port_widths();
    for (NBL_PORT_INPUT *port : inputs)
        port->set_default_port_value(0);
    for (NBL_PORT_INPUT *port : ones)
        port->set_default_port_value(1);
}

#define KORVELIII_COPY(CLASS)                                                        \
    CLASS::~CLASS() = default;                                                       \
    void CLASS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name) \
    {                                                                                \
        CLASS *cell = new CLASS(parent, nullptr, 0);                                 \
        cell->set_array_parent(parent);                                              \
        cell->set_slice_index(index);                                                \
        cell->set_instance_name(name);                                               \
    }

namespace {
const char *const BOOLEAN = "FALSE|TRUE";
const char *const LEVEL = "LOW|HIGH";
const char *const RESET_MODE = "NONE|CLEAR|PRESET";
}  // namespace

TZL_KORVELIII_DDIO_IN::TZL_KORVELIII_DDIO_IN(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_ddio_in", parameters, count), power_up(this, "power_up", LEVEL, 0),
      async_mode(this, "async_mode", RESET_MODE, 0), sync_mode(this, "sync_mode", RESET_MODE, 0),
      use_clkn(this, "use_clkn", BOOLEAN, 0), datain(this, "datain"), clk(this, "clk"), clkn(this, "clkn"),
      ena(this, "ena"), areset(this, "areset"), sreset(this, "sreset"), dataouthi(this, "dataouthi"),
      dataoutlo(this, "dataoutlo")
{
    for (NBL_PARAMETER_STRING *p : {&power_up, &async_mode, &sync_mode, &use_clkn})
        open(*p);
    finish({&datain, &clk, &clkn, &areset, &sreset}, {&ena});
}
KORVELIII_COPY(TZL_KORVELIII_DDIO_IN)

TZL_KORVELIII_DDIO_OE::TZL_KORVELIII_DDIO_OE(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_ddio_oe", parameters, count), power_up(this, "power_up", LEVEL, 0),
      async_mode(this, "async_mode", RESET_MODE, 0), sync_mode(this, "sync_mode", RESET_MODE, 0), oe(this, "oe"),
      clk(this, "clk"), ena(this, "ena"), areset(this, "areset"), sreset(this, "sreset"), dataout(this, "dataout")
{
    for (NBL_PARAMETER_STRING *p : {&power_up, &async_mode, &sync_mode})
        open(*p);
    finish({&oe, &clk, &areset, &sreset}, {&ena});
}
KORVELIII_COPY(TZL_KORVELIII_DDIO_OE)

TZL_KORVELIII_DDIO_OUT::TZL_KORVELIII_DDIO_OUT(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_ddio_out", parameters, count), power_up(this, "power_up", LEVEL, 0),
      async_mode(this, "async_mode", RESET_MODE, 0), sync_mode(this, "sync_mode", RESET_MODE, 0),
      half_rate_mode(this, "half_rate_mode", BOOLEAN, 0),
      separate_clocks_mode(this, "separate_clocks_mode", BOOLEAN, 0), datainhi(this, "datainhi"),
      datainlo(this, "datainlo"), clk(this, "clk"), clka(this, "clka"), clkb(this, "clkb"), clkc(this, "clkc"),
      ena(this, "ena"), areset(this, "areset"), sreset(this, "sreset"), dataout(this, "dataout")
{
    for (NBL_PARAMETER_STRING *p : {&power_up, &async_mode, &sync_mode, &half_rate_mode, &separate_clocks_mode})
        open(*p);
    finish({&datainhi, &datainlo, &clk, &clka, &clkb, &clkc, &areset, &sreset}, {&ena});
}
KORVELIII_COPY(TZL_KORVELIII_DDIO_OUT)

TZL_KORVELIII_DELAY_CHAIN::TZL_KORVELIII_DELAY_CHAIN(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_delay_chain", parameters, count), datain(this, "datain"),
      delayctrlin(this, "delayctrlin", DELAY_CONTROL_WIDTH), dataout(this, "dataout")
{
    finish({&datain, &delayctrlin});
}
KORVELIII_COPY(TZL_KORVELIII_DELAY_CHAIN)

TZL_KORVELIII_DQS_CONFIG::TZL_KORVELIII_DQS_CONFIG(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_dqs_config", parameters, count), datain(this, "datain"),
      clk(this, "clk"), ena(this, "ena"), update(this, "update"),
      io_clock_divider_setting(this, "io_clock_divider_setting", DIVIDER_SELECT_WIDTH),
      resync_phase_setting(this, "resync_phase_setting", PHASE_WIDTH),
      resync_phase_invert(this, "resync_phase_invert"),
      dqs_input_phase_setting(this, "dqs_input_phase_setting", PHASE_WIDTH),
      dqs_busout_delay_setting(this, "dqs_busout_delay_setting", DELAY_CONTROL_WIDTH),
      dqs_enable_ctrl_phase_setting(this, "dqs_enable_ctrl_phase_setting", PHASE_WIDTH),
      dqs_enable_ctrl_phase_invert(this, "dqs_enable_ctrl_phase_invert"),
      dqs_enable_ctrl_phase_transfer(this, "dqs_enable_ctrl_phase_transfer"),
      dqs_enable_delay_setting(this, "dqs_enable_delay_setting", SHORT_DELAY_WIDTH),
      input_cycle_delay_setting(this, "input_cycle_delay_setting"),
      ipa_phase_transfer_setting(this, "ipa_phase_transfer_setting"),
      dataoutbypass_setting(this, "dataoutbypass_setting"), dqs_output_setting_1(this, "dqs_output_setting_1"),
      dqs_output_setting_2(this, "dqs_output_setting_2"), dq_output_setting_1(this, "dq_output_setting_1"),
      dq_output_setting_2(this, "dq_output_setting_2"), output_setting_3(this, "output_setting_3"),
      output_setting_4(this, "output_setting_4"),
      oct_delay_setting1(this, "oct_delay_setting1", DELAY_CONTROL_WIDTH),
      oct_delay_setting2(this, "oct_delay_setting2", SHORT_DELAY_WIDTH), oct_setting_3(this, "oct_setting_3"),
      oct_setting_4(this, "oct_setting_4")
{
    finish({&datain, &clk, &update}, {&ena});
}
KORVELIII_COPY(TZL_KORVELIII_DQS_CONFIG)

TZL_KORVELIII_DQS_DELAY_CHAIN::TZL_KORVELIII_DQS_DELAY_CHAIN(NBL_GENERATOR *parent, const char *parameters,
                                                             int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_dqs_delay_chain", parameters, count),
      dqs_input_frequency(this, "dqs_input_frequency", "UNUSED", 0),
      use_phasectrlin(this, "use_phasectrlin", BOOLEAN, 0), phase_setting(this, "phase_setting", 0),
      delay_buffer_mode(this, "delay_buffer_mode", "LOW|HIGH", 0), dqs_phase_shift(this, "dqs_phase_shift", 0),
      dqs_offsetctrl_enable(this, "dqs_offsetctrl_enable", BOOLEAN, 0),
      dqs_ctrl_latches_enable(this, "dqs_ctrl_latches_enable", BOOLEAN, 0), strobe_in(this, "strobe_in"),
      delayctrlin(this, "delayctrlin", DLL_CONTROL_WIDTH), phasectrlin(this, "phasectrlin", PHASE_WIDTH),
      offsetctrlin(this, "offsetctrlin", DLL_CONTROL_WIDTH), dqsupdateen(this, "dqsupdateen"),
      dqsbusout(this, "dqsbusout")
{
    for (NBL_PARAMETER_STRING *p : {&dqs_input_frequency, &use_phasectrlin, &delay_buffer_mode,
                                    &dqs_offsetctrl_enable, &dqs_ctrl_latches_enable})
        open(*p);
    finish({&strobe_in, &delayctrlin, &phasectrlin, &offsetctrlin, &dqsupdateen});
}
KORVELIII_COPY(TZL_KORVELIII_DQS_DELAY_CHAIN)

TZL_KORVELIII_DQS_ENABLE::TZL_KORVELIII_DQS_ENABLE(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_dqs_enable", parameters, count), strobe_in(this, "strobe_in"),
      dqsenable(this, "dqsenable"), dqsbusout(this, "dqsbusout")
{
    finish({&strobe_in}, {&dqsenable});
}
KORVELIII_COPY(TZL_KORVELIII_DQS_ENABLE)

TZL_KORVELIII_DQS_ENABLE_CTRL::TZL_KORVELIII_DQS_ENABLE_CTRL(NBL_GENERATOR *parent, const char *parameters,
                                                             int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_dqs_enable_ctrl", parameters, count),
      use_phasectrlin(this, "use_phasectrlin", BOOLEAN, 0), phase_setting(this, "phase_setting", 0),
      level_dqs_enable(this, "level_dqs_enable", BOOLEAN, 0),
      delay_dqs_enable_by_half_cycle(this, "delay_dqs_enable_by_half_cycle", BOOLEAN, 0),
      add_phase_transfer_reg(this, "add_phase_transfer_reg", "FALSE|TRUE|DYNAMIC", 0),
      invert_phase(this, "invert_phase", "FALSE|TRUE|DYNAMIC", 0), enable_ctrl_in(this, "enable_ctrl_in"),
      clk(this, "clk"), delayctrlin(this, "delayctrlin", DLL_CONTROL_WIDTH),
      phasectrlin(this, "phasectrlin", PHASE_WIDTH), phase_invert_in(this, "phase_invert_in"),
      phase_transfer_ena(this, "phase_transfer_ena"), enable_ctrl_out(this, "enable_ctrl_out")
{
    for (NBL_PARAMETER_STRING *p :
         {&use_phasectrlin, &level_dqs_enable, &delay_dqs_enable_by_half_cycle, &add_phase_transfer_reg, &invert_phase})
        open(*p);
    finish({&enable_ctrl_in, &clk, &delayctrlin, &phasectrlin, &phase_invert_in, &phase_transfer_ena});
}
KORVELIII_COPY(TZL_KORVELIII_DQS_ENABLE_CTRL)

TZL_KORVELIII_HALF_RATE_INPUT::TZL_KORVELIII_HALF_RATE_INPUT(NBL_GENERATOR *parent, const char *parameters,
                                                             int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_half_rate_input", parameters, count),
      power_up(this, "power_up", LEVEL, 0), async_mode(this, "async_mode", RESET_MODE, 0),
      use_dataoutbypass(this, "use_dataoutbypass", BOOLEAN, 0), datain(this, "datain", 2),
      direct_data_in(this, "direct_data_in"), clk(this, "clk"), areset(this, "areset"),
      dataoutbypass(this, "dataoutbypass"), dataout(this, "dataout", 4)
{
    for (NBL_PARAMETER_STRING *p : {&power_up, &async_mode, &use_dataoutbypass})
        open(*p);
    finish({&datain, &direct_data_in, &clk, &areset, &dataoutbypass});
}
KORVELIII_COPY(TZL_KORVELIII_HALF_RATE_INPUT)

TZL_KORVELIII_INPUT_PHASE_ALIGNMENT::TZL_KORVELIII_INPUT_PHASE_ALIGNMENT(NBL_GENERATOR *parent,
                                                                         const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_input_phase_alignment", parameters, count),
      use_phasectrlin(this, "use_phasectrlin", BOOLEAN, 0), phase_setting(this, "phase_setting", 0),
      power_up(this, "power_up", LEVEL, 0), async_mode(this, "async_mode", RESET_MODE, 0),
      add_input_cycle_delay(this, "add_input_cycle_delay", "FALSE|TRUE|DYNAMIC", 0),
      bypass_output_register(this, "bypass_output_register", BOOLEAN, 0),
      add_phase_transfer_reg(this, "add_phase_transfer_reg", "FALSE|TRUE|DYNAMIC", 0),
      invert_phase(this, "invert_phase", "FALSE|TRUE|DYNAMIC", 0), datain(this, "datain"), clk(this, "clk"),
      delayctrlin(this, "delayctrlin", DLL_CONTROL_WIDTH), areset(this, "areset"),
      phasectrlin(this, "phasectrlin", PHASE_WIDTH), phase_invert_in(this, "phase_invert_in"),
      cycle_delay_ena(this, "cycle_delay_ena"), phase_transfer_ena(this, "phase_transfer_ena"),
      dataout(this, "dataout")
{
    for (NBL_PARAMETER_STRING *p : {&use_phasectrlin, &power_up, &async_mode, &add_input_cycle_delay,
                                    &bypass_output_register, &add_phase_transfer_reg, &invert_phase})
        open(*p);
    finish({&datain, &clk, &delayctrlin, &areset, &phasectrlin, &phase_invert_in, &cycle_delay_ena,
            &phase_transfer_ena});
}
KORVELIII_COPY(TZL_KORVELIII_INPUT_PHASE_ALIGNMENT)

TZL_KORVELIII_IO_CLOCK_DIVIDER::TZL_KORVELIII_IO_CLOCK_DIVIDER(NBL_GENERATOR *parent, const char *parameters,
                                                               int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_io_clock_divider", parameters, count),
      use_phasectrlin(this, "use_phasectrlin", BOOLEAN, 0), phase_setting(this, "phase_setting", 0),
      invert_phase(this, "invert_phase", "FALSE|TRUE|DYNAMIC", 0), use_masterin(this, "use_masterin", BOOLEAN, 0),
      clk(this, "clk"), phase_select_in(this, "phase_select_in", DIVIDER_SELECT_WIDTH),
      delayctrlin(this, "delayctrlin", DLL_CONTROL_WIDTH), phasectrlin(this, "phasectrlin", PHASE_WIDTH),
      phase_invert_in(this, "phase_invert_in"), masterin(this, "masterin"), clkout(this, "clkout"),
      slaveout(this, "slaveout")
{
    for (NBL_PARAMETER_STRING *p : {&use_phasectrlin, &invert_phase, &use_masterin})
        open(*p);
    finish({&clk, &phase_select_in, &delayctrlin, &phasectrlin, &phase_invert_in, &masterin});
}
KORVELIII_COPY(TZL_KORVELIII_IO_CLOCK_DIVIDER)

TZL_KORVELIII_IO_CONFIG::TZL_KORVELIII_IO_CONFIG(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_io_config", parameters, count), datain(this, "datain"),
      clk(this, "clk"), ena(this, "ena"), update(this, "update"),
      input_delay_setting(this, "input_delay_setting", DELAY_CONTROL_WIDTH),
      output_delay_setting1(this, "output_delay_setting1", DELAY_CONTROL_WIDTH),
      output_delay_setting2(this, "output_delay_setting2", SHORT_DELAY_WIDTH),
      opa_setting_1(this, "opa_setting_1"), opa_setting_2(this, "opa_setting_2")
{
    finish({&datain, &clk, &update}, {&ena});
}
KORVELIII_COPY(TZL_KORVELIII_IO_CONFIG)

TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT::TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT(NBL_GENERATOR *parent,
                                                                           const char *parameters, int count)
    : TZL_KORVELIII_ATOM(parent, "korveliii_output_phase_alignment", parameters, count),
      operation_mode(this, "operation_mode", "OUTPUT|DDIO_OUT|OE|RTENA", 0), power_up(this, "power_up", LEVEL, 0),
      async_mode(this, "async_mode", RESET_MODE, 0), sync_mode(this, "sync_mode", RESET_MODE, 0),
      dynamic_mode_1(this, "dynamic_mode_1", "STATIC|DYNAMIC", 0),
      dynamic_mode_2(this, "dynamic_mode_2", "STATIC|DYNAMIC", 0),
      dynamic_mode_3(this, "dynamic_mode_3", "STATIC|DYNAMIC", 0), dqs_mode(this, "dqs_mode", BOOLEAN, 0),
      config_select(this, "config_select", "NONE|IO_CONFIG", 0), datain(this, "datain", 2), clk(this, "clk"),
      clkena(this, "clkena"), delayctrlin(this, "delayctrlin", DLL_CONTROL_WIDTH),
      dqs_config_in_1(this, "dqs_config_in_1"), dqs_config_in_2(this, "dqs_config_in_2"),
      dqs_config_in_3(this, "dqs_config_in_3"), dqs_config_in_4(this, "dqs_config_in_4"),
      io_config_in_1(this, "io_config_in_1"), io_config_in_2(this, "io_config_in_2"), areset(this, "areset"),
      sreset(this, "sreset"), dataout(this, "dataout")
{
    for (NBL_PARAMETER_STRING *p : {&operation_mode, &power_up, &async_mode, &sync_mode, &dynamic_mode_1,
                                    &dynamic_mode_2, &dynamic_mode_3, &dqs_mode, &config_select})
        open(*p);
    finish({&datain, &clk, &delayctrlin, &dqs_config_in_1, &dqs_config_in_2, &dqs_config_in_3, &dqs_config_in_4,
            &io_config_in_1, &io_config_in_2, &areset, &sreset},
           {&clkena});
}
KORVELIII_COPY(TZL_KORVELIII_OUTPUT_PHASE_ALIGNMENT)

TZL_OUTSIDE_CELL_DEFINITION(TZL_KORVELIII_IO_OBUF, TZL_KORVELIII_IO_OBUF_MEMBERS, "korveliii_io_obuf", "io_obuf",
                            "korveliii.korveliii_components", get_tzl_korveliii_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_PENDRAIII_CLKCTRL, TZL_PENDRAIII_CLKCTRL_MEMBERS, "pendraiii_clkctrl", "clkctrl",
                            "korveliii.korveliii_components", get_tzl_korveliii_version)
