/*
 * Turns a list of add, subtract and run-time-controlled operands into one sum inside the parent
 * generator's netlist. add_term records a copy of the term and at once feeds its operand,
 * rewritten where a control signal decides sign or operation, into the shared bitwise adder.
 * construct_circuit then builds everything in one go, or initial_construct and final_construct do
 * it in two steps, the latter with an external register plan. get_result comes last and caches the
 * port. Copies share the adder and term list, but each keeps its own result, pipeline settings and
 * deepest term depth.
 */
#include "tzl_padd.h"

#include "nbl_concat.h"
#include "nbl_device_info.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_padd_bitwise_adder.h"
#include "tzl_padd_shared.h"
#include "tzl_util.h"
#include "tzl_util_nbl.h"

namespace {
const char *const SOURCE = "tzl_padd";
}

extern "C" void get_tzl_padd_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_padd"] = TZL_PADD_BUILD_STAMP;
    if (versions.find("tzl_lpm_add_sub") == versions.end())
        get_tzl_lpm_add_sub_version(versions);
    if (versions.find("tzl_nbl") == versions.end())
        get_tzl_nbl_version(versions);
    if (versions.find("tzl_util_nbl") == versions.end())
        get_tzl_util_nbl_version(versions);
}

// The parent must not be null. The bitwise adder receives the pipeline value here; set_pipeline
// later changes only this object's m_pipeline, not the adder's. Without device information the
// adder width falls back to 2.
TZL_PADD::TZL_PADD(NBL_GENERATOR *parent, unsigned pipeline, NBL_PORT *clock, NBL_PORT *enable, NBL_PORT *clear)
    : m_clock(clock), m_ena(enable), m_aclr(clear), m_shared(std::make_shared<SHARED>()), m_parent(parent),
      m_pipeline(pipeline)
{
    unsigned width = parent->get_device_info() ? parent->get_device_info()->maximum_adder_width() : 2;
    m_shared->bitwise.reset(new TZL_PADD_BITWISE_ADDER(parent, width, pipeline, clock, enable, clear));
    parent->nbl_assert_check(m_shared->bitwise != nullptr, 86, SOURCE);
}

// Dropping the last shared_ptr frees the shared adder and terms; the raw pointers held as members
// are not deleted here.
TZL_PADD::~TZL_PADD() = default;

TZL_PADD_BITWISE_ADDER &TZL_PADD::bitwise() const { return *m_shared->bitwise; }

NBL_WIRE &TZL_PADD::get_global_gnd()
{
    // Created on first use, so a design that needs no constant gets no extra wire. A copy made
    // before that first call creates its own.
    if (!m_gnd) {
        m_gnd = new NBL_WIRE(m_parent, m_parent->generate_wire_name("", ""), 0, 0);
        m_parent->nbl_assert_check(m_gnd != nullptr, 163, SOURCE);
        *m_gnd = 0;
    }
    return *m_gnd;
}

NBL_WIRE &TZL_PADD::get_global_vcc()
{
    if (!m_vcc) {
        m_vcc = new NBL_WIRE(m_parent, m_parent->generate_wire_name("", ""), 0, 0);
        m_parent->nbl_assert_check(m_vcc != nullptr, 190, SOURCE);
        *m_vcc = 1;
    }
    return *m_vcc;
}

TZL_PADD &TZL_PADD::add_term(const TZL_PADD_TERM *term)
{
    m_parent->nbl_assert_check(term != nullptr, 734, SOURCE);
    if (!term)
        return *this;
    // The list begins with a default term as a sentinel, so the tail always exists and appending
    // needs no empty case. Walks over the terms start at the sentinel's successor.
    if (!m_shared->head) {
        m_shared->head = m_shared->tail = new TZL_PADD_TERM();
    }
    // The caller keeps its own term. The copy constructor does not take over the link, so the copy
    // is a proper end of list.
    TZL_PADD_TERM *copy = new TZL_PADD_TERM(*term);
    m_shared->tail->set_next(copy);
    m_shared->tail = copy;

    NBL_PORT *input = term->get_input();
    NBL_PORT *operand = input;
    bool is_signed = term->pure_signed_term();
    // One extra top bit, control AND old top bit, makes both readings a signed number. For 1010,
    // control 1 gives 11010 = -6 and control 0 gives 01010 = 10. The parenthesised comma is the
    // concatenation operator, left part on top; a port of width 0 is a single bit and cannot be
    // indexed.
    if (term->dynamic_representation()) {
        NBL_PORT &top = input->get_width() == 0 ? *input : static_cast<NBL_PORT &>((*input)[input->get_bus_width() - 1]);
        operand = &((*term->get_dynamic_sign() & top), *input);
        is_signed = true;
    }
    bool negative = term->pure_sub_term();
    if (term->dynamic_add_sub()) {
        // Each bit XOR NOT control, so inverted while subtracting, under one
        // more top bit that extends the operand the same way; the operand
        // is then signed whatever it was, and the 1 that completes the two's
        // complement goes in first.
        NBL_PORT &subtracting = ~*term->get_dynamic_add_sub();
        // Taken after the representation step, so the mask also covers the bit added there.
        int width = operand->get_bus_width();
        NBL_PORT *mask = &subtracting;
        for (int i = 1; i < width; ++i)
            mask = &(subtracting, *mask);
        NBL_PORT &top = operand->get_width() == 0 ? *operand : static_cast<NBL_PORT &>((*operand)[width - 1]);
        NBL_PORT &extension = is_signed ? static_cast<NBL_PORT &>(top ^ subtracting) : subtracting;
        operand = &(extension, (*operand ^ *mask));
        is_signed = true;
        // Example: unsigned 0011 while subtracting becomes 11100 = -4, and this 1 at the same
        // shift makes it -3. While adding, the control is 1, so mask, extension and this bit are
        // all 0 and the operand stays 3.
        bitwise().add_operand(&subtracting, term->get_shift(), false, false, term->get_priority_level());
        negative = false;
    }
    bitwise().add_operand(operand, term->get_shift(), is_signed, negative, term->get_priority_level());
    m_max_pipe_level_entered = std::max(m_max_pipe_level_entered, term->get_pipe_depth());
    return *this;
}

void TZL_PADD::set_forced_pipeline(TZL_PADD_PIPELINE_CALCULATOR *calculator, unsigned offset)
{
    // The calculator is borrowed, not owned, and must live until final_construct uses it.
    // construct_bitwise_circuit passes a null calculator instead.
    m_calculator = calculator;
    m_calculator_offset = offset;
}

void TZL_PADD::force_pipeline_stage(unsigned stage, bool value)
{
    if (m_calculator)
        m_calculator->set_force_pipe(stage, value);
}

unsigned TZL_PADD::get_modified_pipeline() const
{
    // The comparison keeps the unsigned subtraction from wrapping: 2 stages with a term of depth 3
    // give 0.
    return m_pipeline > m_max_pipe_level_entered ? m_pipeline - m_max_pipe_level_entered : 0;
}

unsigned TZL_PADD::get_num_add_term() const
{
    unsigned n = 0;
    for (TZL_PADD_TERM *term = m_shared->head ? m_shared->head->get_next() : nullptr; term; term = term->get_next())
        ++n;
    return n;
}

void TZL_PADD::delete_add_term_list()
{
    // The old nodes go before the pointers are overwritten with a new sentinel.
    // m_max_pipe_level_entered is not reset, so get_modified_pipeline still allows for removed
    // terms.
    m_shared->delete_terms();
    m_shared->head = m_shared->tail = new TZL_PADD_TERM();
}

unsigned TZL_PADD::get_max_input_per_add() const
{
    NBL_DEVICE_INFO *info = m_parent->get_device_info();
    return info && info->family_brellin() ? 3 : 2;
}

unsigned TZL_PADD::get_opt_carry_length() const
{
    NBL_DEVICE_INFO *info = m_parent->get_device_info();
    // The first match wins, so the order of these tests matters when a device answers to more than
    // one family.
    if (info && info->family_korveliii())
        return 10;
    if (info && info->family_brellin())
        return 8;
    if (info && info->family_korvel() && !info->family_pendraii())
        return 10;
    return 16;
}

TZL_PADD &TZL_PADD::construct_circuit() { return reduce_tree(); }

TZL_PADD &TZL_PADD::reduce_tree()
{
    if (!m_use_pipeline_optimize)
        return construct_bitwise_circuit();
    // Keeps a second call from building this circuit twice; on the bitwise path the adder's own
    // flags do that.
    if (m_result)
        return *this;
    check_add_term_list();
    sort_add_term_by_shift();
    return construct_pipeline_optimize_circuit();
}

TZL_PADD &TZL_PADD::construct_bitwise_circuit()
{
    // Must come before initial_construct, which fixes the top column once. The default of -1, and
    // 0 as well, mean no forced limit.
    if (m_forced_max_bit > 0)
        bitwise().set_forced_max_bit(m_forced_max_bit);
    bitwise().initial_construct();
    bitwise().construct(nullptr, 0);
    m_result = bitwise().get_result();
    return *this;
}

void TZL_PADD::initial_construct() { bitwise().initial_construct(); }

void TZL_PADD::final_construct()
{
    // Needs initial_construct first, because the adder's construct reads the top column set there.
    bitwise().construct(m_calculator, m_calculator_offset);
    m_result = bitwise().get_result();
}

NBL_PORT &TZL_PADD::get_result()
{
    // The port is cached, so call this only after construction: an earlier call would keep a
    // result taken from unfinished columns.
    if (!m_result)
        m_result = bitwise().get_result();
    return *m_result;
}

unsigned TZL_PADD::get_max_tree_depth() const { return bitwise().get_max_tree_depth(); }

void TZL_PADD::register_data_nodes(unsigned n) { bitwise().register_data_nodes(n); }

unsigned TZL_PADD::count_overlap(int a_lo, int a_hi, int b_lo, int b_hi)
{
    // Both ranges include their ends: 0..7 and 4..11 share 7 - 4 + 1 = 4 columns, while 0..3 and
    // 6..9 give -2, hence 0.
    int overlap = std::min(a_hi, b_hi) - std::max(a_lo, b_lo) + 1;
    return overlap > 0 ? static_cast<unsigned>(overlap) : 0;
}

int TZL_PADD::calc_adder_width() const
{
    // Both tops depend on the correction entries, which initial_construct clears, so this width
    // has to be computed before that call.
    int a = bitwise().get_correction_top(), b = bitwise().get_operand_top();
    // The top column as the initial construction fixes it, before it runs.
    int v = a > b ? a : (bitwise().has_correction_entries() ? b + 1 : b);
    int g = bitwise().get_top_column();
    int n = static_cast<int>(get_num_add_term());
    int k = static_cast<int>(m_pipeline) - (n < 1 ? 0 : tzl_ceil_log(n, 3));
    if (k < 1)
        return std::max(v, 16);
    // k is the number of stages left after those set aside for the tree. The width is the growth v
    // - g plus a k-th of g: v = 40, g = 37, k = 2 gives 43 / 2 = 21. Results below 16 are raised
    // to 16.
    return std::max((k * (v - g) + g) / k, 16);
}
