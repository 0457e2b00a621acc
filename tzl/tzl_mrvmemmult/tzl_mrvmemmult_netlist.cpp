// Memory-based multiplier: the checks and the netlist.
#include <algorithm>
#include <string>

#include "less_c_string.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_abs.h"
#include "tzl_mrvaccumulate.h"
#include "tzl_mrvmemmult.h"
#include "tzl_mrvmemmult_calc.h"
#include "tzl_mrvmemmult_table.h"
#include "tzl_mrvshiftreg.h"
#include "tzl_mrvsyncram.h"
#include "tzl_integer_values.h"

// Where both operands of a gate make netlist elements, the left one is made
// first, in a statement of its own: a compiler evaluates the operands in an
// order of its own, and every new element takes the next wire number.

namespace {

const char *const NETLIST_SOURCE = "tzl_mrvmemmult_netlist";

// Far beyond any device: wider operands and results, or more delay stages
// than this, are refused before any width or register count is formed.
const int WIDEST_OPERAND = 4096;
const int MOST_EXTRA_LATENCY = 1024;

bool is_one_of(const std::string &value, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (nbl_equal_nocase(value, name))
            return true;
    return false;
}

// The RAM's block type: the kind the request names that the family has.
std::string ram_block_for(const std::string &block, const char *family)
{
    // SMALL and MEDIUM take the first kind the family has, in the order of these tests. A named
    // kind that the family lacks ends as AUTO: M9K on a family that has just M20K gives AUTO.
    if (is_one_of(block, {"SMALL", "MLAB", "LUTRAM"}) && family_has_lutram(family))
        return "MLAB";
    if (is_one_of(block, {"SMALL", "M512"}) && family_has_m512(family))
        return "M512";
    if (is_one_of(block, {"MEDIUM", "M4K"}) && family_has_m4k(family))
        return "M4K";
    if (is_one_of(block, {"MEDIUM", "M9K"}) && family_has_m8k(family))
        return "M9K";
    if (is_one_of(block, {"MEDIUM", "M20K"}) && family_has_m20k(family))
        return "M20K";
    if (is_one_of(block, {"MEDIUM", "M10K"}) && family_has_m10k(family))
        return "M10K";
    return "AUTO";
}

}  // namespace

// In the serial form the address, sign and control paths have to stay in step. Counted in clock
// edges from the load, group 0 is in the address register after 1 edge, its word leaves the RAM
// after 3 and is in the accumulator after 4; the sum of n groups is complete after n + 3. A
// register added to one path needs its match in the others.
void TZL_MRVMEMMULT::rtl_body(std::ostream &out)
{
    // The accumulator's carry chain length is given here and read there.
    if (tzl_refuse_unheld_integer_values(*this, {"CARRY_CHAIN_LENGTH"})) {
        dump_hdl(out);
        return;
    }
    const std::string family = DEVICE_FAMILY.is_used() ? DEVICE_FAMILY.get_value(true) : std::string();
    std::string block = RAM_BLOCK_TYPE.get_value(true);
    const bool signed_data = nbl_equal_nocase(DATA_REPRESENTATION.get_value(true), "SIGNED");
    const bool signed_coeff = nbl_equal_nocase(COEFF_REPRESENTATION.get_value(true), "SIGNED");
    const char *fam = family.c_str();

    // 1. Front checks.
    if (NUMBER_OF_COEFFICIENTS.is_used())
        nbl_post_warning(*this, "Ignored parameter NUMBER_OF_COEFFICIENTS -- parameter not "
                                "supported/WTZL_MRVMEMMULT_COEFF_NUM_NOT_SUPPORTED");
    if (sel.is_used())
        nbl_post_warning(*this, "Ignored input port sel -- port not supported/WTZL_MRVMEMMULT_SELECT_NOT_SUPPORTED");
    const bool unsupported = (nbl_equal_nocase(block, "SMALL") && !family_has_lutram(fam) && !family_has_m512(fam)) ||
                             (is_one_of(block, {"MLAB", "LUTRAM"}) && !family_has_lutram(fam)) ||
                             (nbl_equal_nocase(block, "M512") && !family_has_m512(fam));
    if (unsupported) {
        nbl_post_warning(*this,
                         "RAM_BLOCK_TYPE %1!s! is not supported by device family %2!s! for mrvmemmult paramodule. "
                         "Use AUTO instead./WTZL_MRVMEMMULT_UNSUPPORTED_RAM_BLOCK_TYPE_BY_DEVICE",
                         block.c_str(), family.c_str());
        // Replaced before the search, so that the configuration and the RAM are chosen from the
        // same request.
        block = "AUTO";
    }

    // 2. The configuration.
    const int wd = WIDTH_D.get_value(true);
    const int wc = WIDTH_C.get_value(true);
    const int wr = WIDTH_R.get_value(true);
    // Both loops run to their end before the return, so one run reports every bad width.
    bool too_wide = false;
    for (NBL_PARAMETER_INTEGER *width : {&WIDTH_D, &WIDTH_C, &WIDTH_R}) {
        if (width->get_value(true) <= WIDEST_OPERAND)
            continue;
        nbl_post_error(*this,
                       "Parameter error: value %1!d! of %2!s! parameter is greater than the maximum legal value "
                       "%3!d!/ETZL_MRVMEMMULT_WIDTH_EXCEEDS_LIMIT",
                       width->get_value(true), width->get_name().c_str(), WIDEST_OPERAND);
        too_wide = true;
    }
    // A width under 1 (or one not given, which reads as -1) builds no
    // multiplier: it is refused by name rather than written as an empty
    // design.
    for (NBL_PARAMETER_INTEGER *width : {&WIDTH_D, &WIDTH_C, &WIDTH_R}) {
        if (width->get_value(true) >= 1)
            continue;
        nbl_post_error(*this,
                       "Parameter error: value %1!d! of %2!s! parameter is less than the minimum legal value "
                       "1/ETZL_MRVMEMMULT_WIDTH_LESS_THAN_MINIMUM",
                       width->get_value(true), width->get_name().c_str());
    }
    if (wd < 1 || wc < 1 || wr < 1 || too_wide) {
        dump_hdl(out);
        return;
    }
    const int pw = mrvmemmult_product_width(wd, wc, signed_data, signed_coeff);
    const bool loadable = coeff_in.is_used();
    // Made this early because the serial control logic reads it; the loading circuit further down
    // drives it.
    NBL_WIRE *load_done_wire = nullptr;
    if (loadable) {
        load_done_wire = new NBL_WIRE(this, "load_done_wire", 0);
        nbl_assert_check(load_done_wire != nullptr, __LINE__, NETLIST_SOURCE);
    }
    int n = 0, lmin = 0, k = 0, blocks = 0;
    mrvmemmult_calc_coeff(wd, wc, fam, block.c_str(), &n, &lmin, &k, &blocks, loadable);

    // 3. Mode checks.
    const bool single = n == 1;
    // An operand narrower than k needs only its own bits as address: WIDTH_D = 5 with k = 7 gives
    // a table of 32 words.
    const int b = single ? std::min(wd, k) : k;
    const bool max_set = MAX_CLOCK_CYCLES_PER_RESULT.is_used();
    if (single) {
        if (sload_data.is_used())
            nbl_post_warning(*this, "Ignored input port sload_data -- port not used in current "
                                    "design/WTZL_MRVMEMMULT_SLOAD_DATA_NOT_NEEDED");
        if (sclr.is_used())
            nbl_post_warning(
                *this, "Ignored input port sclr -- port not used in current design/WTZL_MRVMEMMULT_SCLR_NOT_NEEDED");
    }
    if (max_set && MAX_CLOCK_CYCLES_PER_RESULT.get_value(true) != (single ? 1 : n))
        nbl_post_warning(*this, "Ignored parameter MAX_CLOCK_CYCLES_PER_RESULT -- parameter not "
                                "supported/WTZL_MRVMEMMULT_MAX_CLK_CYC_NOT_SUPPORTED");

    // 4. Latency.
    const int total = TOTAL_LATENCY.is_used() ? TOTAL_LATENCY.get_value(true) : -1;
    // Clocks beyond the minimum become delay stages after the product. A latency not given counts
    // as -1 and so meets the error below, after which the circuit is built with e = 0.
    int e = total > lmin ? total - lmin : 0;
    if (total < lmin) {
        nbl_post_error(*this,
                       "Parameter error: value %1!d! of TOTAL_LATENCY parameter is less than the minimum legal value "
                       "%2!d!/ETZL_MRVMEMMULT_TOTAL_LATENCY_INCORRECT",
                       total, lmin);
    } else if (e > MOST_EXTRA_LATENCY) {
        // Like a too small latency, the circuit is built with the minimum.
        nbl_post_error(*this,
                       "Parameter error: value %1!d! of TOTAL_LATENCY parameter is greater than the maximum legal "
                       "value %2!d!/ETZL_MRVMEMMULT_TOTAL_LATENCY_EXCEEDS_LIMIT",
                       total, lmin + MOST_EXTRA_LATENCY);
        e = 0;
    }

    // 5. The serial data path.
    NBL_PORT *table_address = nullptr;
    NBL_DFFE *control = nullptr;
    NBL_DFFE *sign_pipeline = nullptr;
    if (!single) {
        if (!sload_data.is_used())
            nbl_post_warning(*this, "Current design must use input port sload_data/WTZL_MRVMEMMULT_NEED_SLOAD_DATA");
        // Group 0 goes straight to the address register, so this register holds the other n - 1
        // groups. With WIDTH_D = 8 and B = 3, n is 3 and sw is 6: data bits 7 to 3 land in bits 4
        // to 0, and the loop below fills bit 5.
        const int sw = (n - 1) * b;
        TZL_MRVSHIFTREG *data_shift = new TZL_MRVSHIFTREG(this, nullptr, 0);
        nbl_assert_check(data_shift != nullptr, __LINE__, NETLIST_SOURCE);
        data_shift->LPM_WIDTH = sw;
        data_shift->SHIFT_DISTANCE = b;
        data_shift->LPM_DIRECTION = "RIGHT";
        if (wd - b > 0)
            data_shift->data.range(wd - b - 1, 0) = data_in.range(wd - 1, b);
        // Fills the last group up to B bits, with the sign for signed data so that the group keeps
        // its signed value.
        for (int i = std::max(wd - b, 0); i < sw; ++i) {
            if (signed_data)
                data_shift->data[i] = data_in[wd - 1];
            else
                data_shift->data[i] = 0;
        }
        data_shift->clock = clock;
        data_shift->load = sload_data;
        if (sclr.is_used())
            data_shift->sclr = sclr;

        NBL_WIRE *load_transition = nullptr;
        if (loadable) {
            load_transition = new NBL_WIRE(this, "load_transition_wire", 0);
            nbl_assert_check(load_transition != nullptr, __LINE__, NETLIST_SOURCE);
            // load_transition is 1 for one clock when load_done rises. The read bank changes at
            // that same edge, so a sum in progress would mix words of two tables; keep drops its
            // marker.
            NBL_DFFE *previous = make_register(0);
            previous->d = *load_done_wire;
            *load_transition = (!previous->q) & *load_done_wire;
        }

        // A 1 travels up this register for each data word. It is at bit 2 when the word of group 0
        // leaves the RAM and has to start a new sum, and at bit n + 2 when the sum is complete.
        control = make_register(n + 3);
        auto keep = [&](NBL_PORT &term) -> NBL_PORT & {
            NBL_PORT *value = &term;
            if (sclr.is_used())
                value = &(*value & (!sclr));
            if (load_transition)
                value = &(*value & (!*load_transition));
            return *value;
        };
        // Not passed through keep: a load in the clock of the bank change is valid, because its
        // table reads come after the change.
        if (sclr.is_used())
            control->d[0] = sload_data & (!sclr);
        else
            control->d[0] = sload_data;
        for (int i = 1; i <= 3; ++i)
            control->d[i] = keep(control->q[i - 1]);
        // A word at bit 2 restarts the accumulator, so the markers of older words above it are
        // cancelled. Loads have to be at least n clocks apart for each result to be flagged. Bit 3
        // is left out of this loop, since the word at bit 2 would cancel itself.
        for (int i = 4; i <= n + 2; ++i) {
            NBL_PORT &previous = control->q[i - 1];
            control->d[i] = keep(previous & (!control->q[2]));
        }

        if (signed_data) {
            // Only the top group of signed data can be negative. Its magnitude addresses the table
            // and the accumulator subtracts the word read. With B = 3, -10 is 110 110: group 0 is
            // 6, group 1 is -2, and the product is 6c - 8 x 2c = -10c.
            TZL_MRV_ABS *magnitude = new TZL_MRV_ABS(this, nullptr, 0);
            nbl_assert_check(magnitude != nullptr, __LINE__, NETLIST_SOURCE);
            magnitude->LPM_WIDTH = b;
            magnitude->clock = clock;
            magnitude->sload = sload_data;
            magnitude->data = data_shift->shiftout;
            // Group 0 enters through the load path, which does not negate; with n of 2 or more it
            // is never the top group.
            magnitude->sload_data = data_in.range(b - 1, 0);
            sign_pipeline = make_register(4);
            // Carries the sign beside the address and RAM registers: bit 3 is on when the word of
            // the last group reaches the accumulator.
            for (int i = 1; i < 4; ++i)
                sign_pipeline->d[i] = sign_pipeline->q[i - 1];
            // The negate flag has to be registered one clock before the last group enters the
            // address register. With n = 2 that is the load clock itself, so the sign is used
            // without delay.
            if (n < 3) {
                magnitude->sign_bit = data_in[wd - 1] & sload_data;
                magnitude->abs = sload_data;
                sign_pipeline->d[0] = data_in[wd - 1] & sload_data;
            } else {
                // For longer operands the sign waits n - 2 clocks. With n = 4 it is at bit 1 after
                // the second edge, in the negate flag after the third, and the fourth edge
                // registers the negated last group. A new load or sclr drops a sign that is still
                // on its way.
                NBL_DFFE *sign_delay = make_register(n - 2);
                sign_delay->d[0] = data_in[wd - 1] & sload_data;
                for (int i = 1; i <= n - 3; ++i) {
                    NBL_PORT &previous = sign_delay->q[i - 1];
                    NBL_PORT *term = &(previous & (!sload_data));
                    if (sclr.is_used())
                        term = &(*term & (!sclr));
                    sign_delay->d[i] = *term;
                }
                NBL_PORT &delayed_sign = sign_delay->q[n - 3];
                magnitude->sign_bit = delayed_sign & (!sload_data);
                magnitude->abs = sign_delay->q[n - 3];
                NBL_PORT &delayed_sign_again = sign_delay->q[n - 3];
                sign_pipeline->d[0] = delayed_sign_again & (!sload_data);
            }
            table_address = &magnitude->result;
        } else {
            NBL_DFFE *address = make_register(b);
            // Selects group 0 in the load clock and the next shifted group in the others. This
            // register has the same one-clock delay as TZL_MRV_ABS in the signed case, so control
            // fits both.
            NBL_PORT &loaded = data_in.range(b - 1, 0) & sload_data;
            address->d = loaded | (data_shift->shiftout & (!sload_data));
            table_address = &address->q;
        }
    }

    // 6, 7. The table.
    const std::string ram_block = ram_block_for(block, fam);
    // Called for the loadable form too: it gives the word width of the RAM and accumulators, and
    // the table the RAM starts with.
    const int w = generate_hex_file(single, pw, b, wc);
    const std::string table_file = table_file_name();
    NBL_PORT *table_word = nullptr;  // the word read, W bits
    if (!loadable) {
        TZL_MRVSYNCRAM *ram = new TZL_MRVSYNCRAM(this, nullptr, 0);
        nbl_assert_check(ram != nullptr, __LINE__, NETLIST_SOURCE);
        ram->init_file = table_file.c_str();
        ram->width_a = w;
        ram->widthad_a = b;
        ram->ram_block_type = ram_block.c_str();
        ram->operation_mode = "ROM";
        // The output register is part of the minimum latency and of the timing of control; without
        // it the words would arrive a clock early.
        ram->outdata_reg_a = "CLOCK0";
        ram->clock0 = clock;
        if (single)
            ram->address_a = data_in.range(b - 1, 0);
        else
            ram->address_a = table_address->range(b - 1, 0);
        table_word = &ram->q_a;
    } else {
        // A load runs in two phases. request is 1 for one clock and clears the counter and the
        // generator; busy then stays 1 until the counter reaches its top, while a word is written
        // in each clock to the bank not being read.
        NBL_WIRE *coeff_ena = new NBL_WIRE(this, "int_coeff_in_ena_wire", 0);
        NBL_WIRE *sload_coeff_wire = new NBL_WIRE(this, "int_sload_coeff_wire", 0);
        NBL_WIRE *load_done_n = new NBL_WIRE(this, "int_load_done_n_wire", 0);
        NBL_WIRE *counter_sclr = new NBL_WIRE(this, "wraddress_generator_sclr_wire", 0);
        nbl_assert_check(coeff_ena && sload_coeff_wire && load_done_n && counter_sclr, __LINE__, NETLIST_SOURCE);

        TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(this, nullptr, 0);
        nbl_assert_check(counter != nullptr, __LINE__, NETLIST_SOURCE);
        counter->lpm_direction = "UP";
        counter->lpm_width = b;
        NBL_WIRE *cout_n = new NBL_WIRE(this, "wraddress_generator_cout_n_wire", 0);
        nbl_assert_check(cout_n != nullptr, __LINE__, NETLIST_SOURCE);
        *cout_n = !counter->cout;
        // The counter stops itself at its top value, so cout stays 1 until the next request clears
        // it.
        counter->cnt_en = *cout_n;
        counter->sclr = *counter_sclr;
        counter->clock = clock;
        const bool signed_table = signed_data && single;
        if (signed_table) {
            // Holds the counter at 0 for a second clock, because the negation below delays the
            // multiples by one register. Address 0 is written twice, and the second write holds
            // the right word.
            NBL_DFFE *again = make_register(0);
            again->d = *sload_coeff_wire;
            *counter_sclr = *sload_coeff_wire | again->q;
        } else {
            *counter_sclr = *sload_coeff_wire;
        }

        NBL_DFFE *request = make_register(0);
        NBL_DFFE *busy = make_register(0);
        *load_done_wire = !busy->q;
        load_done = *load_done_wire;
        // sload_coeff is taken while no load runs and has no effect during one.
        request->d = (!request->q) & *load_done_wire & sload_coeff;
        *sload_coeff_wire = request->q;
        // With B = 3 busy lasts 8 clocks, or 9 for the signed table with its longer clear.
        busy->d = ((!request->q) & busy->q & *cout_n) | request->q;
        *load_done_n = busy->q;
        *coeff_ena = !(*sload_coeff_wire | *load_done_n);

        NBL_DFFE *coefficient = make_register(wc);
        coefficient->d = coeff_in;
        // The register follows coeff_in while idle and freezes from the request on, so coeff_in
        // has to be valid in the clock in which sload_coeff is taken and may change afterwards.
        coefficient->ena = *coeff_ena;

        // Forms the multiples by repeated addition: cleared by the request, it gives 0, c, 2c and
        // so on beside the counter's addresses.
        TZL_MRVACCUMULATE *generator = new TZL_MRVACCUMULATE(this, nullptr, 0);
        nbl_assert_check(generator != nullptr, __LINE__, NETLIST_SOURCE);
        generator->WIDTH_IN = wc;
        generator->WIDTH_OUT = w;
        generator->LPM_REPRESENTATION = signed_coeff ? "SIGNED" : "UNSIGNED";
        generator->clock = clock;
        generator->data = coefficient->q;
        generator->clken = *cout_n;
        generator->aclr = *sload_coeff_wire;
        NBL_PORT *write_data = &generator->result;

        // Signed data in one clock needs negative multiples in the upper half. For B = 3 the
        // generator goes up through 0, c, 2c, 3c, 4c and down through 3c, 2c, c; the negation
        // turns the part from 4c on into -4c, -3c, -2c, -c for addresses 4 to 7.
        if (signed_table) {
            NBL_PORT &q = counter->q;
            NBL_WIRE *max_positive = new NBL_WIRE(this, "is_max_postive_wraddress_wire", 0);
            nbl_assert_check(max_positive != nullptr, __LINE__, NETLIST_SOURCE);
            // max_positive is 1 at address 2^(B-1) - 1, 011 for B = 3. For B = 1 the constant
            // makes the generator subtract from the start, which gives the word -c for address 1
            // directly.
            if (b == 1) {
                *max_positive = 1;
            } else if (b == 2) {
                NBL_PORT &low = q[0];
                *max_positive = low & (!q[1]);
            } else {
                NBL_WIRE *chain = new NBL_WIRE(this, "max_pos_address_wire", b - 2);
                nbl_assert_check(chain != nullptr, __LINE__, NETLIST_SOURCE);
                NBL_PORT &low = q[0];
                (*chain)[0] = low & q[1];
                // Bit j of chain is the AND of address bits 0 to j + 1, so bit B - 3 covers all
                // bits below the top one.
                for (int j = 0; j <= b - 4; ++j) {
                    NBL_PORT &below = (*chain)[j];
                    (*chain)[j + 1] = below & q[j + 2];
                }
                NBL_PORT &ones_below = (*chain)[b - 3];
                *max_positive = ones_below & (!q[b - 1]);
            }
            NBL_WIRE *subtract = new NBL_WIRE(this, "data_generator_sub_signal", 0);
            nbl_assert_check(subtract != nullptr, __LINE__, NETLIST_SOURCE);
            *subtract = !(*max_positive | q[b - 1]);
            // A 1 adds and a 0 subtracts. The generator runs one multiple ahead of the address:
            // for B = 3 it holds 4c at address 3, and turns round there.
            generator->add_sub = *subtract;

            NBL_WIRE *minus_one = new NBL_WIRE(this, "max_pos_minus_one", 0);
            nbl_assert_check(minus_one != nullptr, __LINE__, NETLIST_SOURCE);
            // minus_one is 1 at address 2^(B-1) - 2, 010 for B = 3. Negation has to be asked for
            // this early: the flag registered from address 2 acts during address 3 on 4c, and the
            // result is written at address 4.
            if (b == 1) {
                *minus_one = 0;
            } else if (b == 2) {
                NBL_PORT &low = q[0];
                *minus_one = !(low | q[1]);
            } else {
                NBL_WIRE *ends_zero = new NBL_WIRE(this, "msb_and_lsb_are_zero", 0);
                NBL_WIRE *middle_ones = new NBL_WIRE(this, "middle_bits_all_ones", 0);
                nbl_assert_check(ends_zero && middle_ones, __LINE__, NETLIST_SOURCE);
                NBL_PORT &low = q[0];
                *ends_zero = !(low | q[b - 1]);
                if (b == 3) {
                    *middle_ones = q[1];
                } else {
                    NBL_WIRE *middle = new NBL_WIRE(this, "middle_bits_wire", b - 3);
                    nbl_assert_check(middle != nullptr, __LINE__, NETLIST_SOURCE);
                    NBL_PORT &second = q[1];
                    (*middle)[0] = second & q[2];
                    // Bit j of middle is the AND of address bits 1 to j + 2, so bit B - 4 covers
                    // all bits between the lowest and the top one.
                    for (int j = 0; j <= b - 5; ++j) {
                        NBL_PORT &below = (*middle)[j];
                        (*middle)[j + 1] = below & q[j + 3];
                    }
                    *middle_ones = (*middle)[b - 4];
                }
                *minus_one = *ends_zero & *middle_ones;
            }
            NBL_WIRE *negate = new NBL_WIRE(this, "need_twos_complement", 0);
            nbl_assert_check(negate != nullptr, __LINE__, NETLIST_SOURCE);
            if (b == 1) {
                *negate = 0;
            } else if (b == 2) {
                // For B = 2 the early address is 0, which the counter holds for two clocks. The
                // mask removes the first of them; without it the word c of address 1 would come
                // out negated.
                NBL_PORT &extremes = (*minus_one & (!*counter_sclr)) | *max_positive;
                *negate = extremes | q[1];
            } else {
                NBL_PORT &extremes = *minus_one | *max_positive;
                *negate = extremes | q[b - 1];
            }
            TZL_MRV_ABS *negation = new TZL_MRV_ABS(this, nullptr, 0);
            nbl_assert_check(negation != nullptr, __LINE__, NETLIST_SOURCE);
            negation->LPM_WIDTH = w;
            negation->clock = clock;
            negation->data = generator->result;
            negation->sload = 0;
            negation->sload_data = 0;
            negation->abs = *negate;
            negation->sign_bit = *negate;
            write_data = &negation->result;
        }

        // The bank bit flips at the edge that ends a load, when cout is 1 and busy falls.
        // Otherwise it holds, through the cout_n term during a load and the load_done term when
        // idle, as cout_n is 0 while the counter rests at its top.
        NBL_DFFE *bank = make_register(0);
        NBL_PORT &loaded_out = *load_done_n & counter->cout;
        NBL_PORT &switching = loaded_out & (!bank->q);
        NBL_PORT &switched_or_held = switching | (*cout_n & bank->q);
        bank->d = switched_or_held | (*load_done_wire & bank->q);
        NBL_WIRE *read_select = new NBL_WIRE(this, "read_select_wire", 0);
        NBL_WIRE *write_select = new NBL_WIRE(this, "write_select_wire", 0);
        nbl_assert_check(read_select && write_select, __LINE__, NETLIST_SOURCE);
        *read_select = bank->q;
        *write_select = !bank->q;

        TZL_MRVSYNCRAM *ram = new TZL_MRVSYNCRAM(this, nullptr, 0);
        nbl_assert_check(ram != nullptr, __LINE__, NETLIST_SOURCE);
        ram->init_file = table_file.c_str();
        ram->ram_block_type = ram_block.c_str();
        ram->operation_mode = "DUAL_PORT";
        ram->width_a = w;
        ram->widthad_a = b + 1;
        ram->width_b = w;
        ram->widthad_b = b + 1;
        ram->outdata_reg_b = "CLOCK1";
        ram->data_a = *write_data;
        // Writes use the falling edge, half a clock after the counter and the data change.
        ram->clock0 = !clock;
        ram->clock1 = clock;
        ram->address_a.range(b - 1, 0) = counter->q;
        // The top address bit picks the bank. The two ports get opposite values, so a load leaves
        // the table being read untouched.
        ram->address_a[b] = *write_select;
        ram->wren_a = *load_done_n;
        ram->address_b[b] = *read_select;
        if (single)
            ram->address_b.range(b - 1, 0) = data_in.range(b - 1, 0);
        else
            ram->address_b.range(b - 1, 0) = table_address->range(b - 1, 0);
        table_word = &ram->q_b;
    }

    // 10. The serial product.
    NBL_PORT *product = table_word;
    NBL_WIRE *result_wire = nullptr;
    if (!single) {
        const int sw = (n - 1) * b;
        TZL_MRVACCUMULATE *accumulator = new TZL_MRVACCUMULATE(this, nullptr, 0);
        nbl_assert_check(accumulator != nullptr, __LINE__, NETLIST_SOURCE);
        // Group i weighs 2^(B x i), so the sum moves right by B bits with each new word. The bits
        // that leave it are final and are collected in low_bits.
        accumulator->RIGHT_SHIFT_DISTANCE = b;
        accumulator->WIDTH_IN = w;
        accumulator->WIDTH_OUT = w + 1;
        // An unsigned coefficient's table holds unsigned multiples.
        accumulator->LPM_REPRESENTATION = signed_coeff ? "SIGNED" : "UNSIGNED";
        // Subtracts the word of the last group when the data is negative.
        if (signed_data)
            accumulator->add_sub = !sign_pipeline->q[3];
        accumulator->clock = clock;
        accumulator->sload = control->q[2];
        accumulator->data = table_word->range(w - 1, 0);
        TZL_MRVSHIFTREG *low_bits = new TZL_MRVSHIFTREG(this, nullptr, 0);
        nbl_assert_check(low_bits != nullptr, __LINE__, NETLIST_SOURCE);
        low_bits->LPM_WIDTH = sw;
        low_bits->SHIFT_DISTANCE = b;
        low_bits->LPM_DIRECTION = "RIGHT";
        low_bits->shiftin = accumulator->result.range(b - 1, 0);
        low_bits->clock = clock;
        result_wire = new NBL_WIRE(this, "result_wire", pw);
        nbl_assert_check(result_wire != nullptr, __LINE__, NETLIST_SOURCE);
        // With WIDTH_D = 6, B = 3 and a 10-bit product, sw is 3: the accumulator gives bits 9 to 3
        // and low_bits gives bits 2 to 0.
        result_wire->range(pw - 1, sw) = accumulator->result.range(pw - sw - 1, 0);
        result_wire->range(sw - 1, 0) = low_bits->q.range(sw - 1, 0);
        product = result_wire;
    }

    // 11. The output stage.
    const int m = std::min(wr, pw);
    const bool extend_sign = signed_data || signed_coeff;
    NBL_PORT *final_value = product;  // m bits: the top bits of the product when narrower
    int top = pw - 1;
    if (e > 0) {
        // One register holds all stages, stage s in bits s x m to (s + 1) x m - 1. Product bits
        // that would not reach result are not delayed.
        NBL_DFFE *delay = make_register(e * m);
        if (loadable && single && wr >= pw)
            delay->set_dffe_instance_name("result_delay_dffe");
        delay->d.range(m - 1, 0) = product->range(pw - 1, pw - m);
        for (int s = 1; s < e; ++s)
            delay->d.range((s + 1) * m - 1, s * m) = delay->q.range(s * m - 1, (s - 1) * m);
        final_value = &delay->q.range(e * m - 1, (e - 1) * m);
        // final_value is now an m-bit slice, so its top bit is no longer at pw - 1 when the result
        // is narrower.
        top = m - 1;
    }
    // A narrower result keeps the top bits: 8 bits of a 10-bit product are bits 9 to 2, cut
    // without rounding.
    if (wr < pw) {
        result = final_value->range(top, top - wr + 1);
    } else {
        result.range(pw - 1, 0) = final_value->range(top, top - pw + 1);
        // With one signed operand the product can already be negative, so the extra bits then
        // repeat its top bit.
        for (int i = pw; i < wr; ++i) {
            if (extend_sign)
                result[i] = (*final_value)[top];
            else
                result[i] = 0;
        }
    }
    if (single) {
        // The one-clock form has no load signal to time a result from, so the port is tied to 0.
        result_valid = 0;
    } else if (e == 0) {
        result_valid = control->q[n + 2];
    } else {
        NBL_DFFE *valid = make_register(e);
        // sclr also removes the markers waiting in the delay stages. The delayed product bits run
        // on, but no longer get flagged as valid.
        if (sclr.is_used()) {
            NBL_PORT &last_control = control->q[n + 2];
            valid->d[0] = last_control & (!sclr);
            for (int i = 1; i < e; ++i) {
                NBL_PORT &previous = valid->q[i - 1];
                valid->d[i] = previous & (!sclr);
            }
        } else {
            valid->d[0] = control->q[n + 2];
            for (int i = 1; i < e; ++i)
                valid->d[i] = valid->q[i - 1];
        }
        result_valid = valid->q[e - 1];
    }
    dump_hdl(out);
}
