/*
 * Sums operands column by column, where a column is a power of two and may be negative.
 * add_operand spreads the bits over one tree per column and notes a correction for each inverted
 * bit. initial_construct fixes the top column and turns the corrections into constant 1 inputs.
 * construct then walks the columns upwards linking carries, places the registers and builds the
 * trees, after which get_result gathers the outputs into one wire. The calls must come in that
 * order; the ordered map m_columns is the state they share.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_padd_bitwise_adder.h"
#include "tzl_padd_pipeline_calculator.h"

namespace {
const char *const BITWISE_ADDER_SOURCE = "tzl_padd_bitwise_adder";

// Gives how many columns a carry count k occupies: 0 for k = 0, 3 for k = 5.
int bit_length(unsigned long long k)
{
    int n = 0;
    for (; k; k >>= 1)
        ++n;
    return n;
}
}  // namespace

TZL_PADD_BITWISE_ADDER::TZL_PADD_BITWISE_ADDER(NBL_GENERATOR *parent, unsigned max_adder_width, unsigned pipeline,
                                               NBL_PORT *clock, NBL_PORT *enable, NBL_PORT *clear)
    : m_controls{clock, enable, clear}, m_parent(parent), m_max_adder_width(max_adder_width), m_pipeline(pipeline),
      m_holder(parent)
{
}

TZL_PADD_BITWISE_ADDER::~TZL_PADD_BITWISE_ADDER()
{
    // The map owns the column roots, whether root_of or construct made them.
    for (auto &column : m_columns)
        delete column.second;
}

TZL_PADD_TREE_NODE *TZL_PADD_BITWISE_ADDER::root_of(int column, int check_line)
{
    // Finds or creates the column's tree. Columns come into being only when a bit lands in them,
    // so the map can have gaps.
    auto found = m_columns.find(column);
    if (found != m_columns.end())
        return found->second;
    TZL_PADD_TREE_NODE *root = new TZL_PADD_TREE_NODE(&m_holder, m_max_adder_width, m_parent, column, nullptr);
    m_parent->nbl_assert_check(root != nullptr, check_line, BITWISE_ADDER_SOURCE);
    m_columns[column] = root;
    return root;
}

void TZL_PADD_BITWISE_ADDER::add_operand(NBL_PORT *operand, int shift, bool is_signed, bool negative,
                                         unsigned priority_level)
{
    int width = operand->get_bus_width();
    int top = shift + width - 1;
    for (int i = 0; i < width; ++i) {
        int column = shift + i;
        // A bit of negative weight is replaced by its inverse, as -b = ~b - 1, and the -1 is noted
        // as a correction. That applies to the top bit of a signed operand and, when subtracting,
        // to all the others instead. Signed 1010 enters as 0010 = 2 with a correction of 8, giving
        // -6; subtracting unsigned 11 enters 00 with corrections 1 + 2, giving -3.
        bool inverted = negative ? !(is_signed && column == top) : (is_signed && column == top);
        NBL_PORT *bit = operand->get_width() == 0 ? operand : static_cast<NBL_PORT *>(&(*operand)[i]);
        if (inverted)
            bit = &~*bit;
        root_of(column, 124)->add_input(bit, priority_level);
        // One entry per inverted bit; duplicates are kept because each stands for its own
        // subtraction.
        if (inverted)
            m_corrections.push_back(column);
    }
}

int TZL_PADD_BITWISE_ADDER::get_correction_top() const
{
    if (m_corrections.empty())
        return 0;
    // Adds up 2^c over the entries without forming the large number: k is the running sum in units
    // of the current column, and climbing d columns shifts it right by d. The return value is the
    // first column above the sum. Entries 0, 0, 2 give k = 2, then 0 + 1 = 1, so 2 + 1 = 3, and
    // the sum 6 = 110 indeed ends at column 2.
    std::vector<int> sorted(m_corrections.begin(), m_corrections.end());
    std::sort(sorted.begin(), sorted.end());
    unsigned long long k = 0;
    int column = sorted.front();
    for (int entry : sorted) {
        int d = entry - column;
        // Shifting a 64-bit value by 64 or more is undefined, and nothing would be left of it
        // anyway.
        k = d >= 64 ? 0 : k >> d;
        column = entry;
        ++k;
    }
    return column + bit_length(k);
}

int TZL_PADD_BITWISE_ADDER::get_operand_top() const
{
    if (m_columns.empty())
        return 0;
    unsigned long long k = 0;
    int lowest = m_columns.begin()->first, highest = m_columns.rbegin()->first;
    // Carries the largest possible count upwards, halving it at each column, and at a gap as well.
    // Two unsigned 4-bit operands leave k = 1 above column 3, so the top is 4, which fits 15 + 15
    // = 30.
    for (int column = lowest; column <= highest; ++column) {
        auto found = m_columns.find(column);
        if (found == m_columns.end()) {
            k >>= 1;
            continue;
        }
        unsigned long long corrections =
            static_cast<unsigned long long>(std::count(m_corrections.begin(), m_corrections.end(), column));
        // An inverted bit together with its correction is ~b - 1, at most 0, so it adds nothing to
        // the maximum and is taken out of the count.
        k = (k + found->second->get_inputs_added() - corrections) >> 1;
    }
    return highest + bit_length(k);
}

int TZL_PADD_BITWISE_ADDER::get_top_column() const { return m_columns.empty() ? 0 : m_columns.rbegin()->first; }

void TZL_PADD_BITWISE_ADDER::initial_construct()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_columns.empty()) {
        m_result = m_holder.get_gnd();
        return;
    }
    // Remembered here because the entries are cleared below, while get_result still needs to know
    // whether there were any.
    m_has_corrections = !m_corrections.empty();
    if (m_forced_max_bit > 0) {
        m_top_column = m_forced_max_bit;
    } else {
        int a = get_correction_top(), b = get_operand_top();
        // With corrections the sum can be negative, so there must be a column above the largest
        // operand sum for the sign. One signed 4-bit operand has a = 4 and b = 3, which makes the
        // top 4.
        m_top_column = a > b ? a : (m_has_corrections ? b + 1 : b);
    }
    m_top_column_with_pipeline_bit = m_top_column + (m_has_corrections && m_pipeline != 0 ? 1 : 0);
    // The whole sum lies below bit 0, so no constant is needed; get_result answers with a
    // constant.
    if (m_top_column_with_pipeline_bit < 0) {
        m_corrections.clear();
        return;
    }
    // The correction constant, minus the sum of 2^c over the entries, as
    // two's-complement bits from the lowest corrected column (0 at the
    // highest) up to the top column, least significant first.  Entries in
    // negative columns are corrected there too, so that their fractions
    // carry into bit 0 exactly.
    int lowest = 0;
    for (int entry : m_corrections)
        lowest = std::min(lowest, entry);
    // Index 0 stands for column lowest, which is 0 or negative, so j - lowest never goes below 0.
    std::vector<unsigned char> constant(static_cast<size_t>(m_top_column_with_pipeline_bit - lowest) + 1, 0);
    // Subtracts 2^entry by flipping bits upwards until a 1 turns into 0. A borrow past the top is
    // dropped, which is two's-complement wrap-around: entry 3 with columns 0 to 4 gives 11000, or
    // -8 modulo 32. An entry above the top does not enter the loop, being a multiple of the
    // modulus.
    for (int entry : m_corrections)
        for (size_t j = static_cast<size_t>(entry - lowest); j < constant.size(); ++j) {
            constant[j] ^= 1;
            if (constant[j] == 0)
                break;  // the bit was 1: no further borrow
        }
    // The constant now holds the corrections; entries left behind would be counted again by the
    // top calculations.
    m_corrections.clear();
    for (int j = lowest; j <= m_top_column_with_pipeline_bit; ++j)
        if (constant[static_cast<size_t>(j - lowest)])
            root_of(j, 229)->add_input(m_holder.get_vcc(), 0);
}

void TZL_PADD_BITWISE_ADDER::construct(TZL_PADD_PIPELINE_CALCULATOR *calculator, unsigned stage_offset)
{
    if (m_constructed || m_columns.empty())
        return;
    m_constructed = true;
    // Columns must be handled from the lowest up, since linking carries adds nodes to the column
    // above. The header has no increment because the body may insert that column; the step is
    // taken at the end.
    for (auto it = m_columns.begin(); it != m_columns.end() && it->first <= m_top_column;) {
        int column = it->first;
        TZL_PADD_TREE_NODE *root = it->second;
        root->compact();
        // Runs until the column has no carry left to hand on; link_carry has to use up the source
        // or the loop would not end.
        while (TZL_PADD_TREE_NODE *source = root->find_carry_source()) {
            TZL_PADD_TREE_NODE *target;
            auto above = m_columns.find(column + 1);
            if (above == m_columns.end()) {
                target = new TZL_PADD_TREE_NODE(&m_holder, m_max_adder_width, m_parent, column + 1, nullptr);
                m_parent->nbl_assert_check(target != nullptr, 329, BITWISE_ADDER_SOURCE);
                m_columns[column + 1] = target;
                m_parent->nbl_assert_check(m_columns.count(column + 1) == 1, 331, BITWISE_ADDER_SOURCE);
            } else {
                // A free place in the column above is used first, and a new node is attached only
                // when there is none.
                target = above->second->find_carry_target();
                if (!target)
                    target = above->second->attach_node();
            }
            source->link_carry(target);
        }
        // Looked up afresh, so that a column just created for a carry is visited next.
        it = m_columns.upper_bound(column);
        if (it != m_columns.end()) {
            root->set_next_column_root(it->second);
            if (it->first == m_top_column_with_pipeline_bit)
                it->second->set_top();
        }
    }
    // Columns above the top that the loop did not reach still chain on for
    // the build.
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
        auto next = std::next(it);
        if (next != m_columns.end() && it->first > m_top_column)
            it->second->set_next_column_root(next->second);
    }
    // Registers go in after the last carry link, because the default plan depends on the finished
    // tree depth, and before the build.
    register_columns(calculator, stage_offset);
    m_columns.begin()->second->build_all();
}

void TZL_PADD_BITWISE_ADDER::register_columns(TZL_PADD_PIPELINE_CALCULATOR *calculator, unsigned stage_offset)
{
    // Used when the caller passes no calculator: it spreads this adder's own pipeline over the
    // depth of the deepest tree.
    TZL_PADD_PIPELINE_CALCULATOR local(get_max_tree_depth(), m_pipeline);
    const TZL_PADD_PIPELINE_CALCULATOR &calc = calculator ? *calculator : local;
    if (calc.get_total_stages() == 0)
        return;
    for (auto &column : m_columns) {
        // Counts the registers the plan places before this adder's first stage, so numbering
        // continues from there: a plan of 1 and 3 with offset 2 starts at r = 1.
        unsigned r = 0;
        for (unsigned i = 0; i < stage_offset; ++i)
            if (calc.insert_stage_at(i))
                ++r;
        column.second->register_tree(calc, m_controls, r, stage_offset, true);
    }
}

unsigned TZL_PADD_BITWISE_ADDER::get_max_tree_depth() const
{
    unsigned deepest = 0;
    for (const auto &column : m_columns) {
        unsigned children = 0;
        for (const TZL_PADD_TREE_NODE *child : column.second->get_children())
            children = std::max(children, child->get_depth());
        // The root counts as one level, so a column without children has depth 1, and an adder
        // without columns has depth 0.
        deepest = std::max(deepest, 1 + children);
    }
    return deepest;
}

void TZL_PADD_BITWISE_ADDER::register_data_nodes(unsigned n)
{
    for (auto &column : m_columns)
        column.second->register_leaves(n, m_controls);
}

NBL_PORT *TZL_PADD_BITWISE_ADDER::get_result()
{
    // The first answer is kept, so columns that change afterwards do not alter the port.
    if (m_result)
        return m_result;
    if (m_columns.empty())
        return m_result = m_holder.get_gnd();
    int top = m_columns.rbegin()->first;
    // Only fractional columns exist. With corrections the constant is 1, the single-bit form of a
    // small negative value rounded down to -1; otherwise it is 0.
    if (top < 0)
        return m_result = m_has_corrections ? m_holder.get_vcc() : m_holder.get_gnd();
    NBL_WIRE *wire = new NBL_WIRE(m_parent, m_parent->generate_wire_name("", ""), top + 1);
    m_parent->nbl_assert_check(wire != nullptr, 401, BITWISE_ADDER_SOURCE);
    // Bits start at column 0: negative columns affect the result only through their carries. A
    // column without a tree between others reads as constant 0.
    for (int j = 0; j <= top; ++j) {
        auto found = m_columns.find(j);
        NBL_PORT *bit;
        if (found != m_columns.end())
            bit = found->second->get_output_port();
        else if (m_has_corrections && j == top)
            bit = m_holder.get_vcc();
        else
            bit = m_holder.get_gnd();
        (*wire)[j] = *bit;
    }
    return m_result = wire;
}
