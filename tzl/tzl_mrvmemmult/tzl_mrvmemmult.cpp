// Memory-based multiplier: parameters, ports, version, sub-generator list
// and the table file.
#include "tzl_mrvmemmult.h"

#include <cstdint>
#include <string>
#include <vector>

#include "less_c_string.h"
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_lpm_counter.h"
#include "tzl_memory_file_interface.h"
#include "tzl_mrv_abs.h"
#include "tzl_mrvaccumulate.h"
#include "tzl_mrvmemmult_table.h"
#include "tzl_mrvshiftreg.h"
#include "tzl_mrvsyncram.h"

namespace {

const char *const MRVMEMMULT_SOURCE = "tzl_mrvmemmult";

// The block types of the RAM_BLOCK_TYPE parameter, in the order of its
// value list.
const char *const BLOCK_TYPES[] = {"AUTO", "SMALL", "MEDIUM", "M9K", "M4K", "M512", "MLAB(LUTRAM)", "M20K", "M10K"};

// Joins the names as "AUTO|SMALL|MEDIUM" and so on; the separator is left out before the first
// name, while text is still empty.
std::string join_block_types()
{
    std::string text;
    for (const char *name : BLOCK_TYPES)
        text += (text.empty() ? "" : "|") + std::string(name);
    return text;
}

// Built when the library is loaded, released when it is unloaded.
const std::string RAM_BLOCK_TYPE_CHOICES = join_block_types();

}  // namespace

const char *TZL_MRVMEMMULT::m_ram_block_type_parameter_name = "RAM_BLOCK_TYPE";
// Points into RAM_BLOCK_TYPE_CHOICES, whose definition has to stay above this one: within one
// source file, objects initialised at load time are set up in order of definition. The string is
// const, so the pointer stays valid until the library is unloaded.
const char *TZL_MRVMEMMULT::m_ram_block_type_choices = RAM_BLOCK_TYPE_CHOICES.c_str();

const char *TZL_MRVMEMMULT::get_ram_block_type_parameter_name() { return m_ram_block_type_parameter_name; }

const char *TZL_MRVMEMMULT::get_ram_block_type_choices() { return m_ram_block_type_choices; }

// A default of -1 marks a number as not given; rtl_body refuses such a width or latency by name.
// Members are initialised in the order of the class declaration, whatever the order written here.
TZL_MRVMEMMULT::TZL_MRVMEMMULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmemmult", parameters, count),
      clock(this, "clock"),
      coeff_in(this, "coeff_in", "WIDTH_C"),
      data_in(this, "data_in", "WIDTH_D"),
      sclr(this, "sclr"),
      sel(this, "sel", "WIDTH_S"),
      sload_data(this, "sload_data"),
      sload_coeff(this, "sload_coeff"),
      result(this, "result", "WIDTH_R"),
      result_valid(this, "result_valid"),
      load_done(this, "load_done"),
      WIDTH_D(this, "WIDTH_D", -1),
      WIDTH_C(this, "WIDTH_C", -1),
      WIDTH_S(this, "WIDTH_S", 1),
      NUMBER_OF_COEFFICIENTS(this, "NUMBER_OF_COEFFICIENTS", 1),
      WIDTH_R(this, "WIDTH_R", -1),
      TOTAL_LATENCY(this, "TOTAL_LATENCY", -1),
      MAX_CLOCK_CYCLES_PER_RESULT(this, "MAX_CLOCK_CYCLES_PER_RESULT", 1),
      RAM_BLOCK_TYPE(this, m_ram_block_type_parameter_name, m_ram_block_type_choices, 0),
      COEFFICIENT0(this, "COEFFICIENT0", "UNUSED", 0),
      DATA_REPRESENTATION(this, "DATA_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      COEFF_REPRESENTATION(this, "COEFF_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
{
    // The coefficient is any decimal text; rtl_body reads it.
    COEFFICIENT0.set_allow_all_values();
    // coeff_in is also the mode switch: when it is used, rtl_body and generate_hex_file choose the
    // loadable form with two banks.
    coeff_in.set_default_port_value(0);
    for (NBL_PORT_INPUT *port : {&sclr, &sel, &sload_data, &sload_coeff})
        port->set_default_port_value(0);
    set_instance_basename("mrvmemmult");
}

TZL_MRVMEMMULT::TZL_MRVMEMMULT(const TZL_MRVMEMMULT &other)
    : NBL_GENERATOR(other),
      clock(other.clock),
      coeff_in(other.coeff_in),
      data_in(other.data_in),
      sclr(other.sclr),
      sel(other.sel),
      sload_data(other.sload_data),
      sload_coeff(other.sload_coeff),
      result(other.result),
      result_valid(other.result_valid),
      load_done(other.load_done),
      WIDTH_D(other.WIDTH_D),
      WIDTH_C(other.WIDTH_C),
      WIDTH_S(other.WIDTH_S),
      NUMBER_OF_COEFFICIENTS(other.NUMBER_OF_COEFFICIENTS),
      WIDTH_R(other.WIDTH_R),
      TOTAL_LATENCY(other.TOTAL_LATENCY),
      MAX_CLOCK_CYCLES_PER_RESULT(other.MAX_CLOCK_CYCLES_PER_RESULT),
      RAM_BLOCK_TYPE(other.RAM_BLOCK_TYPE),
      COEFFICIENT0(other.COEFFICIENT0),
      DATA_REPRESENTATION(other.DATA_REPRESENTATION),
      COEFF_REPRESENTATION(other.COEFF_REPRESENTATION),
      DEVICE_FAMILY(other.DEVICE_FAMILY)
{
}

TZL_MRVMEMMULT::~TZL_MRVMEMMULT() = default;

void TZL_MRVMEMMULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVMEMMULT *copy = new TZL_MRVMEMMULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVMEMMULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmemmult_version(versions); }

// Lists the sub-generators of both forms, so the counter is here although only the loadable form
// builds one.
void TZL_MRVMEMMULT::get_inheritable()
{
    tell_temporary<TZL_MRV_ABS>(*this, nullptr, 0);
    tell_temporary<TZL_MRVACCUMULATE>(*this, nullptr, 0);
    tell_temporary<TZL_MRVSHIFTREG>(*this, nullptr, 0);
    tell_temporary<TZL_MRVSYNCRAM>(*this, nullptr, 0);
    tell_temporary<TZL_LPM_COUNTER>(*this, nullptr, 0);
}

// A register with just its clock connected; callers add d, and ena where they need it. Width 0
// makes a single-bit register. No clear is connected, so the netlist gates sclr into d instead.
NBL_DFFE *TZL_MRVMEMMULT::make_register(int width)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, MRVMEMMULT_SOURCE);
    reg->clk = clock;
    return reg;
}

// Serves both the file written here and init_file of the RAM, so the two names cannot drift apart.
std::string TZL_MRVMEMMULT::table_file_name()
{
    return get_side_file_name(parameter_string("TZL_FILE").get_value(true), ".hex");
}

// Checks the coefficient as well as writing its table. Each path returns the word width, even
// after an error, because rtl_body goes on to size the RAM and the accumulator with it.
int TZL_MRVMEMMULT::generate_hex_file(bool single_cycle, int product_width, int bits_per_cycle, int width_c)
{
    MRVMEMMULT_TABLE_SHAPE shape;
    shape.single_cycle = single_cycle;
    shape.signed_data = nbl_equal_nocase(DATA_REPRESENTATION.get_value(true), "SIGNED");
    shape.signed_coeff = nbl_equal_nocase(COEFF_REPRESENTATION.get_value(true), "SIGNED");
    shape.product_width = product_width;
    shape.bits_per_cycle = bits_per_cycle;
    shape.width_c = width_c;
    // For a one-clock multiplier the word is as wide as the product; otherwise it is B + WC, or B
    // x WC when either is 1. B = 3 and WC = 6 give 9.
    const int word_width = mrvmemmult_word_width(shape);

    // The coefficient: "0" when none is given.
    std::string text = COEFFICIENT0.is_used() ? COEFFICIENT0.get_value(true) : std::string("0");
    MLIB_SINTEGER exact(0, 2);
    // A refused text is reported and then counts as 0, so the build continues with a table of
    // zeros.
    if (!mrvmemmult_parse_coefficient(text, exact)) {
        nbl_post_error(*this,
                       "Parameter error: value \"%1!s!\" of COEFFICIENT0 parameter is not a decimal "
                       "integer/ETZL_MRVMEMMULT_COEFFICIENT_NOT_DECIMAL",
                       text.c_str());
        exact = MLIB_SINTEGER(0, 2);
    }
    // A signed coefficient holds -2^(WC-1) to 2^(WC-1) - 1, an unsigned one
    // 0 to 2^WC - 1; the table of an unsigned coefficient holds its
    // multiples as unsigned words.
    bool out_of_range = false;
    MLIB_SINTEGER coefficient = exact;
    if (nbl_equal_nocase(COEFF_REPRESENTATION.get_value(true), "UNSIGNED")) {
        // limit is 2^WC, which as a signed number takes WC + 2 bits: for WC = 3, 8 is 01000.
        MLIB_SINTEGER limit(1, static_cast<unsigned>(width_c) + 2);
        limit <<= static_cast<unsigned>(width_c);
        // Tested on the exact value, before the cut below loses its upper bits.
        out_of_range = exact < 0 || exact >= limit;
        // Cut to WC bits, then widened by one bit to make room for a non-negative value whose top
        // bit is set. With WC = 3, 5 is cut to 101, which reads as -3, and adding 8 gives 5 again,
        // now in four bits.
        coefficient.bitwidth(static_cast<unsigned>(width_c));
        coefficient.bitwidth(static_cast<unsigned>(width_c) + 1);
        if (coefficient < 0)
            coefficient += limit;
    } else {
        coefficient = mrvmemmult_hold_coefficient(exact, width_c, out_of_range);
    }
    // A coefficient the width cannot hold is refused by name with the range
    // the width holds, rather than built as another number; no table is
    // written for it.
    if (out_of_range) {
        const bool unsigned_coefficient = nbl_equal_nocase(COEFF_REPRESENTATION.get_value(true), "UNSIGNED");
        std::string low, high;
        // 2^62 is the largest power of two a long long holds, so wider ranges are written as
        // powers. With WC = 4 the span is 16: -8 to 7 signed, 0 to 15 unsigned. With WC = 64 the
        // signed low end reads -2^63.
        if (width_c <= 62) {
            const long long span = 1LL << width_c;
            low = std::to_string(unsigned_coefficient ? 0 : -span / 2);
            high = std::to_string(unsigned_coefficient ? span - 1 : span / 2 - 1);
        } else {
            low = unsigned_coefficient ? "0" : "-2^" + std::to_string(width_c - 1);
            high = unsigned_coefficient ? "2^" + std::to_string(width_c) + " - 1"
                                        : "2^" + std::to_string(width_c - 1) + " - 1";
        }
        nbl_post_error(*this,
                       "Parameter error: value %1!s! of COEFFICIENT0 parameter is outside the range %2!s! to %3!s! "
                       "of a coefficient of WIDTH_C parameter value %4!d!/ETZL_MRVMEMMULT_COEFFICIENT_OUT_OF_RANGE",
                       text.c_str(), low.c_str(), high.c_str(), width_c);
        return word_width;
    }
    // These modes need the width and the messages above, but no file.
    if (is_in_resource_count_mode() || is_in_simulation_library_mode())
        return word_width;

    // Beside the design file; the RAM reads it under table_file_name().
    const std::string path = get_side_file_path(table_file_name());
    std::vector<std::string> words = mrvmemmult_table_words(shape, coefficient);
    TZL_MEMORY_FILE_INTERFACE *file = new TZL_MEMORY_FILE_INTERFACE(this, TZL_MEMORY_ERRORS_AS_WARNINGS);
    nbl_assert_check(file != nullptr, __LINE__, MRVMEMMULT_SOURCE);
    file->set_file_type(0);
    file->set_memory_radix(3);
    file->set_file_name(path);
    // The loadable form has two banks of 2^B words, so B = 3 gives 16 words instead of 8. The loop
    // below fills the lower bank, which the netlist reads while its bank register is 0.
    const int banks = coeff_in.is_used() ? 2 : 1;
    file->set_number_of_words(banks << bits_per_cycle);
    file->set_word_size(word_width);
    // Word j is j times the coefficient; for signed data in one clock the upper half of the
    // addresses stands for negative j.
    for (std::size_t j = 0; j < words.size(); ++j)
        file->set_data_word(static_cast<int>(j), words[j], 6);
    file->write_file();
    delete file;
    return word_width;
}
