// Memory-based constant multiplier: the data operand, whole or B bits per
// clock, addresses a RAM table of multiples of the coefficient, and the
// words read are accumulated into the product. The coefficient is the
// decimal text COEFFICIENT0 (the table is a ROM initialised from a ".hex"
// file the generator writes) or is loaded at run time through coeff_in
// (a circuit computes the table into the idle bank of a two-bank RAM).
#ifndef TZL_MRVMEMMULT_H
#define TZL_MRVMEMMULT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_mrvmemmult_version.h"

class NBL_DFFE;

class TZL_MRVMEMMULT : public NBL_GENERATOR {
public:
    TZL_MRVMEMMULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVMEMMULT(const TZL_MRVMEMMULT &other);
    ~TZL_MRVMEMMULT() override;

    TZL_MRVMEMMULT &operator[](int index) { return static_cast<TZL_MRVMEMMULT &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT coeff_in;
    NBL_PORT_INPUT data_in;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT sel;
    NBL_PORT_INPUT sload_data;
    NBL_PORT_INPUT sload_coeff;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT result_valid;
    NBL_PORT_OUTPUT load_done;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_D;
    NBL_PARAMETER_INTEGER WIDTH_C;
    NBL_PARAMETER_INTEGER WIDTH_S;
    NBL_PARAMETER_INTEGER NUMBER_OF_COEFFICIENTS;
    NBL_PARAMETER_INTEGER WIDTH_R;
    NBL_PARAMETER_INTEGER TOTAL_LATENCY;
    NBL_PARAMETER_INTEGER MAX_CLOCK_CYCLES_PER_RESULT;
    NBL_PARAMETER_STRING RAM_BLOCK_TYPE;
    NBL_PARAMETER_STRING COEFFICIENT0;
    NBL_PARAMETER_STRING DATA_REPRESENTATION;
    NBL_PARAMETER_STRING COEFF_REPRESENTATION;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

protected:
    static const char *get_ram_block_type_parameter_name();
    static const char *get_ram_block_type_choices();
    // Writes the table of multiples (unless counting resources) and returns
    // its word width.
    int generate_hex_file(bool single_cycle, int product_width, int bits_per_cycle, int width_c);

private:
    TZL_MRVMEMMULT &operator=(const TZL_MRVMEMMULT &) = delete;

    static const char *m_ram_block_type_parameter_name;
    static const char *m_ram_block_type_choices;

    // The table file's name as the RAM gives it: TZL_FILE's file name up to
    // its first "." and ".hex" (NBL_GENERATOR::get_side_file_name).
    std::string table_file_name();
    NBL_DFFE *make_register(int width);
};

#endif
