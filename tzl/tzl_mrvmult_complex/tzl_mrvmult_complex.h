// Complex multiplier (module mrvmult_complex): (dataa_real + j dataa_imag)
// times (datab_real + j datab_imag) on result_real and result_imag, with
// PIPELINE register stages.  On families with the multiply-add flow whose
// operand sizes fit an inferable multiplier the module body is behavioural
// Verilog or VHDL written through the custom output hooks.
#ifndef TZL_MRVMULT_COMPLEX_H
#define TZL_MRVMULT_COMPLEX_H

#include <functional>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVMULT_COMPLEX_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvmult_complex_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;

class TZL_MRVMULT_COMPLEX : public NBL_GENERATOR {
public:
    // The way rtl_body builds the multiplier.
    enum FORM { FORM_REFUSED, FORM_DYNAMIC, FORM_BEHAVIOURAL, FORM_CANONICAL, FORM_CONVENTIONAL };

    TZL_MRVMULT_COMPLEX(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVMULT_COMPLEX(const TZL_MRVMULT_COMPLEX &other);
    ~TZL_MRVMULT_COMPLEX() override;

    TZL_MRVMULT_COMPLEX &operator[](int index)
    {
        return static_cast<TZL_MRVMULT_COMPLEX &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void customize_declaration_from_parameters() override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_A;
    NBL_PARAMETER_INTEGER WIDTH_B;
    NBL_PARAMETER_INTEGER WIDTH_RESULT;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING REPRESENTATION_A;
    NBL_PARAMETER_STRING REPRESENTATION_B;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING IMPLEMENTATION_STYLE;

    // Ports, in this order.
    NBL_PORT_INPUT dataa_real;
    NBL_PORT_INPUT dataa_imag;
    NBL_PORT_INPUT datab_real;
    NBL_PORT_INPUT datab_imag;
    NBL_PORT_INPUT complex;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result_real;
    NBL_PORT_OUTPUT result_imag;

    bool is_signed_a();
    bool is_signed_b();
    bool is_signed_operation();
    static const char *get_signed_representation_string() { return m_signed_representation_string; }
    bool morvane_mult_add_supported();
    // Korvel III class, or any family with the multiply-add flow.
    bool family_korveliii();
    bool match_25x18();
    bool match_36x36_dynamic();
    bool can_construct_inferable_multiplier();

    // True when every check passes; posts one error per failing check.
    bool perform_error_check();
    // The form rtl_body builds for the current parameters (checks included).
    FORM select_form();

protected:
    void rtl_body(std::ostream &out) override;

    // Text builders of the behavioural form.  A declaration of width below
    // 2 takes the scalar form unless vector is set.
    static void dump_verilog_register_declaration(std::string &text, const std::string &name, int width,
                                                  bool vector = false);
    static void dump_verilog_register_declaration(std::string &text, const std::string &name, int width,
                                                  bool is_signed, bool vector);
    static void dump_verilog_wire_declaration(std::string &text, const std::string &name, int width,
                                              bool is_signed, bool vector = false);
    static void dump_vhdl_register_declaration(std::string &text, const std::string &name, int width,
                                               bool vector = false);
    static void dump_vhdl_wire_declaration(std::string &text, const std::string &name, int width,
                                           const std::string &type, bool vector = false);
    void dump_verilog_custom_register(std::string &text, const std::string &source, const std::string &name,
                                      int width);
    void dump_vhdl_custom_register(std::string &text, const std::string &source, const std::string &name,
                                   int width, bool convert);

    // Width adapters: bits used-1..0 of port (port_width bits wide) as the
    // source of an R-bit output: the low R bits, or extended by zeros
    // (extend_output, extend_output_imag) or by their top bit (the _sign
    // forms).
    NBL_PORT &extend_output(NBL_PORT &port, int port_width, int used);
    NBL_PORT &extend_output_imag(NBL_PORT &port, int port_width, int used);
    NBL_PORT &extend_output_sign(NBL_PORT &port, int port_width, int used);
    NBL_PORT &extend_output_imag_sign(NBL_PORT &port, int port_width, int used);

private:
    TZL_MRVMULT_COMPLEX &operator=(const TZL_MRVMULT_COMPLEX &) = delete;

    // The netlist forms; UNIT is the multiply-add unit class.
    template <typename UNIT> void build_canonical();
    template <typename UNIT> void build_conventional();
    void build_dynamic();
    NBL_DFFE *new_register(const std::string &name, int width);
    NBL_PORT &adapt_width(NBL_PORT &port, int port_width, int used, bool sign, const char *fill_name,
                          const char *extended_name);
    // Drives both outputs of an unsigned operation from the F + 1-bit real
    // and imaginary sums.
    void drive_unsigned_outputs(NBL_PORT &real, NBL_PORT &imag, int port_width);

    struct SHAPE;
    SHAPE shape();
    // Calls emit(name, width, source, convert) for each register of the
    // behavioural form in order; slice(part) writes the low bits of a
    // part's result signal.  convert marks a source to be converted to a
    // vector: a signed input, or a result slice.
    void walk_registers(const SHAPE &s, const std::function<std::string(const std::string &)> &slice,
                        const std::function<void(const std::string &, int, const std::string &, bool)> &emit);

    static const char *const m_a1_wire_string;
    static const char *const m_a2_wire_string;
    static const char *const m_a3_wire_string;
    static const char *const m_p1_wire_string;
    static const char *const m_p2_wire_string;
    static const char *const m_p3_wire_string;
    static const char *const m_signed_representation_string;
    static const char *const m_unsigned_representation_string;

    static std::string m_dataa_real_str;
    static std::string m_dataa_imag_str;
    static std::string m_datab_real_str;
    static std::string m_datab_imag_str;
    static std::string m_result_real_str;
    static std::string m_result_imag_str;
    static std::string m_all_register_declarations;
    static std::string m_all_register_always_block;
    static std::string m_all_wire_declarations;
};

#endif
