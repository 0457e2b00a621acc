// Register stages written as module text by generators that write their
// own module: each register takes its input at the rising edge of the
// clock while the enable is 1 and is cleared at once while the clear is 1.
// An empty enable or clear name leaves that control out.
#ifndef TZL_HDL_STAGES_H
#define TZL_HDL_STAGES_H

#include <ostream>
#include <string>
#include <vector>

struct TZL_HDL_STAGE {
    std::string name;
    int width;          // 1 or more; declared as a vector
    std::string input;  // the text that the register takes
};

struct TZL_HDL_CONTROLS {
    std::string clock;
    std::string enable;  // active high; "" when not connected
    std::string clear;   // active high, asynchronous; "" when not connected
};

// A pipeline of `count` registers <prefix>0 to <prefix><count-1>, each
// `width` bits wide: the first takes `input`, each further one the register
// before it, named with `link_suffix` appended (MHDL reads "[].q").
inline std::vector<TZL_HDL_STAGE> tzl_hdl_pipeline(const std::string &prefix, int count, int width,
                                                   const std::string &input, const std::string &link_suffix = "")
{
    std::vector<TZL_HDL_STAGE> stages;
    for (int k = 0; k < count; ++k)
        stages.push_back({prefix + std::to_string(k), width,
                          k == 0 ? input : prefix + std::to_string(k - 1) + link_suffix});
    return stages;
}

// The power-up value of registers written as module text: every register
// starts at 0, as the device's registers do, rather than unknown until its
// first clear. Verilog: an initial block over the registers named; VHDL: the
// initial value that closes the declaration of a vector or a single signal.
inline void tzl_write_verilog_power_up(std::ostream &out, const std::vector<std::string> &registers)
{
    if (registers.empty())
        return;
    out << "\t// synopsys translate_off\n\tinitial\n\tbegin\n";
    for (const std::string &name : registers)
        out << "\t\t" << name << " = 0;\n";
    out << "\tend\n\t// synopsys translate_on\n";
}

inline const char *tzl_vhdl_power_up(bool vector)
{
    return vector ? "\n\t -- synopsys translate_off\n\t := (OTHERS => '0')\n\t -- synopsys translate_on\n\t ;\n"
                  : "\n\t -- synopsys translate_off\n\t := '0'\n\t -- synopsys translate_on\n\t ;\n";
}

// One always block over every stage, which powers up at 0.
inline void tzl_write_verilog_stages(std::ostream &out, const TZL_HDL_CONTROLS &controls,
                                     const std::vector<TZL_HDL_STAGE> &stages)
{
    if (stages.empty())
        return;
    std::vector<std::string> registers;
    for (const TZL_HDL_STAGE &stage : stages)
        registers.push_back(stage.name);
    tzl_write_verilog_power_up(out, registers);
    out << "\talways @(posedge " << controls.clock;
    if (!controls.clear.empty())
        out << " or posedge " << controls.clear;
    out << ")\n";
    if (!controls.clear.empty()) {
        out << "\t\tif (" << controls.clear << ")\n\t\tbegin\n";
        for (const TZL_HDL_STAGE &stage : stages)
            out << "\t\t\t" << stage.name << " <= " << stage.width << "'b"
                << std::string(static_cast<size_t>(stage.width), '0') << ";\n";
        out << "\t\tend\n\t\telse";
    }
    out << (controls.enable.empty() ? "\n" : "\t\tif (" + controls.enable + ")\n");
    out << "\t\tbegin\n";
    for (const TZL_HDL_STAGE &stage : stages)
        out << "\t\t\t" << stage.name << " <= " << stage.input << ";\n";
    out << "\t\tend\n";
}

// One process over every stage.
inline void tzl_write_vhdl_stages(std::ostream &out, const TZL_HDL_CONTROLS &controls,
                                  const std::vector<TZL_HDL_STAGE> &stages)
{
    if (stages.empty())
        return;
    out << "\tPROCESS (" << controls.clock << (controls.clear.empty() ? "" : ", " + controls.clear) << ")\n\tBEGIN\n";
    if (!controls.clear.empty()) {
        out << "\t\tIF (" << controls.clear << " = '1') THEN\n";
        for (const TZL_HDL_STAGE &stage : stages)
            out << "\t\t\t" << stage.name << " <= (OTHERS => '0');\n";
        out << "\t\tELSIF rising_edge(" << controls.clock << ") THEN\n";
    } else {
        out << "\t\tIF rising_edge(" << controls.clock << ") THEN\n";
    }
    std::string indent = "\t\t\t";
    if (!controls.enable.empty()) {
        out << "\t\t\tIF (" << controls.enable << " = '1') THEN\n";
        indent = "\t\t\t\t";
    }
    for (const TZL_HDL_STAGE &stage : stages)
        out << indent << stage.name << " <= " << stage.input << ";\n";
    if (!controls.enable.empty())
        out << "\t\t\tEND IF;\n";
    out << "\t\tEND IF;\n\tEND PROCESS;\n";
}

// The connections of each stage, declared as a DFFE group.
inline void tzl_write_mhdl_stages(std::ostream &out, const TZL_HDL_CONTROLS &controls,
                                  const std::vector<TZL_HDL_STAGE> &stages)
{
    for (const TZL_HDL_STAGE &stage : stages) {
        out << "\t" << stage.name << "[].clk = " << controls.clock << ";\n";
        if (!controls.clear.empty())
            out << "\t" << stage.name << "[].clrn = !" << controls.clear << ";\n";
        if (!controls.enable.empty())
            out << "\t" << stage.name << "[].ena = " << controls.enable << ";\n";
        out << "\t" << stage.name << "[].d = " << stage.input << ";\n";
    }
}

#endif
