// A behavioural register used only by the tests: a primitive that writes
// itself into its parent's module through the custom output hooks of all
// three languages. Clock clk (rising edge), asynchronous clear clrn (active
// low), synchronous clear sclr (active high), data d and output q, all
// WIDTH bits wide except the scalar controls. A control driven by the
// inversion of a plain signal uses that signal with the opposite edge or
// level; a control driven by any other expression is carried by a wire that
// the register declares and assigns itself.
//
// Every hook call is counted and its generator argument recorded, so that
// the tests can tell where the writers call them.
#ifndef CUSTOM_REGISTER_H
#define CUSTOM_REGISTER_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_port.h"

// Writes a clocked register as text in Verilog, VHDL or MHDL, with two hooks per language: a wires
// hook for declarations and an output hook for behaviour. In Verilog and VHDL the wires hook
// declares storage for q and a helper wire per control that needs_wire() picks, and the output
// hook assigns those same wires, so both must use the same test. MHDL has no helper wires: it
// declares a DFF group named by node() and writes the drivers straight into its inputs. Hooks
// append to calls before writing, so that list keeps the order in which they ran.
class CUSTOM_REGISTER : public NBL_GENERATOR {
public:
    // The generator is the writer handed to an output hook and null for the wires hooks, which
    // receive none. The flag carries header_written from the MHDL wires hook and is false for the
    // others.
    struct CALL {
        std::string hook;
        NBL_GENERATOR *generator;
        bool flag;
    };

    CUSTOM_REGISTER(NBL_GENERATOR *parent, int width, const char *text = "")
        : NBL_GENERATOR(parent, "custom_register", text), clk(this, "clk"), clrn(this, "clrn"),
          sclr(this, "sclr"), d(this, "d", width), q(this, "q", width)
    {
        set_primitive();
        dont_generate_file();
        set_instance_basename("creg");
        // Both clears default to their inactive level, 1 for the active-low clrn and 0 for the
        // active-high sclr, so leaving one unconnected does not hold the register cleared.
        clrn.set_default_port_value(1);
        sclr.set_default_port_value(0);
        d.set_default_port_value(0);
        d.set_non_sensitive_custom_port();
        q.set_use_verilog_reg();
        set_custom_subdesign_insert_mode();
        set_use_custom_verilog_output();
        set_use_custom_vhdl_output();
        set_use_custom_mhdl_output();
        set_no_include_declaration();
    }

    using NBL_GENERATOR::set_custom_vhdl_library;

    void get_version(NBL_VERSION_MAP &versions) override
    {
        // The entry is added only when the key is absent, so several generators can fill the same
        // map.
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    // --- Verilog -------------------------------------------------------------
    void dump_verilog_custom_wires(std::ostream &out) override
    {
        calls.push_back({"verilog_wires", nullptr, false});
        // The always block assigns q, and Verilog allows such an assignment only to a variable,
        // hence reg and not wire.
        out << "\treg\t" << range() << q.get_source_name(true) << ";\n";
        for (NBL_PORT_INPUT *p : controls())
            if (needs_wire(p))
                out << "\twire\t" << p->get_source_name(true) << ";\n";
    }

    // Builds one if/else chain whose order sets the priority: asynchronous clear, synchronous
    // clear, then data. With both clears driven by plain signals the shape is: always @(posedge
    // clk or negedge clrn) if (clrn == 1'b0) q <= 0; else if (sclr == 1'b1) q <= 0; else q <= d.
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override
    {
        calls.push_back({"verilog_output", writer, false});
        bool clear = clrn.check_port_has_valid_driver();
        out << "\talways @(" << (clk.has_inverted_port_driver() ? "negedge " : "posedge ");
        clk.dump_custom_port_description(out, writer, -1, false);
        if (clear) {
            // Edge and tested level must flip together. With clrn driven by the inversion of rst,
            // the list says posedge rst and the test below compares rst with 1'b1.
            out << " or " << (clrn.has_inverted_port_driver() ? "posedge " : "negedge ");
            clrn.dump_custom_port_description(out, writer, -1, false);
            out << ")\n\t\tif (";
            clrn.dump_custom_port_description(out, writer, -1, false);
            out << " == 1'b" << (clrn.has_inverted_port_driver() ? "1" : "0") << ") ";
            q.dump_custom_port_description(out, writer, -1, false);
            // The text stops after a bare else, so whatever is written next becomes its branch;
            // the synchronous clear and the data assignment both rely on this.
            out << " <= 0;\n\t\telse";
        } else {
            out << ")\n\t\t";
        }
        if (sclr.check_port_has_valid_driver()) {
            out << " if (";
            sclr.dump_custom_port_description(out, writer, -1, false);
            out << " == 1'b" << (sclr.has_inverted_port_driver() ? "0" : "1") << ") ";
            q.dump_custom_port_description(out, writer, -1, false);
            out << " <= 0;\n\t\telse";
        }
        out << " ";
        q.dump_custom_port_description(out, writer, -1, false);
        out << " <= ";
        if (d.check_port_has_valid_driver())
            d.dump_custom_port_description(out, writer, -1, false);
        else
            out << "0";
        out << ";\n";
        // The helper wires share a single assign statement: the first gets the keyword, later ones
        // a comma, and the semicolon follows only if at least one was written. For clk and sclr
        // this gives assign clk = ..., sclr = ...;
        bool started = false;
        for (NBL_PORT_INPUT *p : controls()) {
            if (!needs_wire(p))
                continue;
            out << (started ? ",\n\t\t" : "\tassign\n\t\t") << p->get_source_name(true) << " = ";
            p->get_driver()->dump_port_description(out, writer, false, p);
            started = true;
        }
        if (started)
            out << ";\n";
    }

    // --- VHDL ----------------------------------------------------------------
    void dump_vhdl_custom_wires(std::ostream &out) override
    {
        calls.push_back({"vhdl_wires", nullptr, false});
        out << "\t SIGNAL  " << q.get_source_name(true) << "\t:\tSTD_LOGIC" << vhdl_vector() << ";\n";
        for (NBL_PORT_INPUT *p : controls())
            if (needs_wire(p))
                out << "\t SIGNAL  " << p->get_source_name(true) << "\t:\tSTD_LOGIC;\n";
    }

    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override
    {
        calls.push_back({"vhdl_output", writer, false});
        bool clear = clrn.check_port_has_valid_driver();
        // A width of 0 means a scalar STD_LOGIC, which cannot take an aggregate. Width 1 is still
        // a vector, (0 DOWNTO 0), and so takes the OTHERS form.
        std::string zeros = q.get_width() > 0 ? "(OTHERS => '0')" : "'0'";
        // Only the clock and the asynchronous clear go into the sensitivity list; sclr and d are
        // read at the clock edge, so their own changes need not wake the process.
        out << "\tPROCESS (";
        clk.dump_custom_port_description(out, writer, -1, false);
        if (clear) {
            out << ", ";
            clrn.dump_custom_port_description(out, writer, -1, false);
        }
        out << ")\n\tBEGIN\n";
        if (clear) {
            out << "\t\tIF (";
            clrn.dump_custom_port_description(out, writer, -1, false);
            out << " = ";
            clrn.dump_custom_constant_port_assignment(out, writer, clrn.has_inverted_port_driver() ? 1 : 0, false);
            out << ") THEN\n\t\t\t";
            q.dump_custom_port_description(out, writer, -1, false);
            out << " <= " << zeros << ";\n\t\tELSIF ";
        } else {
            out << "\t\tIF ";
        }
        out << (clk.has_inverted_port_driver() ? "falling_edge(" : "rising_edge(");
        clk.dump_custom_port_description(out, writer, -1, false);
        out << ") THEN\n";
        std::string indent = "\t\t\t";
        if (sclr.check_port_has_valid_driver()) {
            out << "\t\t\tIF (";
            sclr.dump_custom_port_description(out, writer, -1, false);
            out << " = ";
            sclr.dump_custom_constant_port_assignment(out, writer, sclr.has_inverted_port_driver() ? 0 : 1, false);
            out << ") THEN\n\t\t\t\t";
            q.dump_custom_port_description(out, writer, -1, false);
            out << " <= " << zeros << ";\n\t\t\tELSE\n";
            indent = "\t\t\t\t";
        }
        out << indent;
        q.dump_custom_port_description(out, writer, -1, false);
        out << " <= ";
        if (d.check_port_has_valid_driver())
            d.dump_custom_port_description(out, writer, -1, false);
        else
            out << zeros;
        out << ";\n";
        // Must repeat the condition that opened the inner IF, or the IF and END IF lines no longer
        // pair up.
        if (sclr.check_port_has_valid_driver())
            out << "\t\t\tEND IF;\n";
        out << "\t\tEND IF;\n\tEND PROCESS;\n";
        for (NBL_PORT_INPUT *p : controls()) {
            if (!needs_wire(p))
                continue;
            out << "\t" << p->get_source_name(true) << " <= ";
            p->get_driver()->dump_port_description(out, writer, false, nullptr);
            out << ";\n";
        }
    }

    // --- MHDL ----------------------------------------------------------------
    // The register is a group of DFF nodes named after the instance, as the
    // parent reads its output (instance name, "_", port name).
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override
    {
        calls.push_back({"mhdl_wires", nullptr, header_written});
        // The VARIABLE keyword is written only if the caller has not done so yet. The result is
        // true either way, because the header stands once this hook returns.
        if (!header_written)
            out << "VARIABLE " << std::endl;
        out << "\t" << node() << mhdl_range() << "\t: DFF;\n";
        return true;
    }

    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override
    {
        calls.push_back({"mhdl_output", writer, false});
        // Empty brackets address the whole group. For instance u1 with width 4 the declaration is
        // u1_q[3..0] and the connections go to u1_q[].clk and so on.
        std::string group = node() + (q.get_width() > 0 ? "[]" : "");
        mhdl_connect(out, writer, group + ".clk", clk);
        mhdl_connect(out, writer, group + ".clrn", clrn);
        bool sync_clear = sclr.check_port_has_valid_driver();
        std::string indent = "\t";
        // The synchronous clear is made on the data input: GND is selected while the condition
        // holds, and the ELSE branch carries the normal data.
        if (sync_clear) {
            out << "\tIF ";
            sclr.get_driver()->dump_port_description(out, writer, false, &sclr);
            out << " THEN\n\t\t" << group << ".d = GND;\n\tELSE\n";
            indent = "\t\t";
        }
        if (d.get_driver()) {
            out << indent << group << ".d = ";
            d.get_driver()->dump_port_description(out, writer, false, &d);
            out << ";\n";
        }
        if (sync_clear)
            out << "\tEND IF;\n";
    }

    std::vector<CALL> calls;

    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT clrn;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT d;
    NBL_PORT_OUTPUT q;

private:
    std::vector<NBL_PORT_INPUT *> controls() { return {&clk, &clrn, &sclr}; }

    // A control driven by an expression other than an inverted plain signal.
    static bool needs_wire(NBL_PORT_INPUT *p)
    {
        // A control driven by a & b needs a wire; one driven by a plain signal or its inversion
        // does not, since the text can name that signal directly. The null test must precede
        // is_simple_port().
        NBL_PORT *driver = p->get_driver();
        return p->is_used() && driver && !driver->is_simple_port() && !p->has_inverted_port_driver();
    }

    std::string range()
    {
        // Width 8 gives [7:0] and width 0 gives an empty string, which declares a scalar.
        int w = q.get_width();
        return w > 0 ? "[" + std::to_string(w - 1) + ":0]\t" : std::string();
    }

    std::string vhdl_vector()
    {
        // The result is appended directly to STD_LOGIC, so width 8 completes it to
        // STD_LOGIC_VECTOR (7 DOWNTO 0).
        int w = q.get_width();
        return w > 0 ? "_VECTOR (" + std::to_string(w - 1) + " DOWNTO 0)" : std::string();
    }

    std::string node() { return get_instance_name() + "_" + q.get_name(); }

    std::string mhdl_range()
    {
        int w = q.get_width();
        return w > 0 ? "[" + std::to_string(w - 1) + "..0]" : std::string();
    }

    static void mhdl_connect(std::ostream &out, NBL_GENERATOR *writer, const std::string &target, NBL_PORT &port)
    {
        // A constant is tested first and written as a binary literal, for example B"1". A port
        // with neither a constant nor a driver writes nothing, leaving that DFF input unconnected
        // in the text.
        if (port.is_driven_by_constant()) {
            out << "\t" << target << " = B\"" << port.constant_driving_value() << "\";\n";
        } else if (NBL_PORT *driver = port.get_driver()) {
            out << "\t" << target << " = ";
            driver->dump_port_description(out, writer, false, &port);
            out << ";\n";
        }
    }
};

#endif
