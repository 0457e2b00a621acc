// Multiplexer: declaration, parameter checks, the split of the latency
// between the tree and its output, the three-input form, the pipelined
// select lines, the output registers, resources and the version entry.
#include "tzl_lpm_mux.h"

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_lpm_mux_util.h"
#include "tzl_util.h"
#include "tzl_integer_values.h"

namespace {

// The most data bits (LPM_WIDTH times LPM_SIZE) and the deepest pipeline the
// generator builds: far beyond what any device holds, and small enough for
// the netlist builders.
const long long MOST_DATA_BITS = 1LL << 20;
// Together with the data limit this keeps register widths within an int: at least two inputs leave
// at most 2^19 bits of width, and 1024 stages of that are 2^29 bits.
const int DEEPEST_PIPELINE = 1024;

}  // namespace

extern "C" void get_tzl_lpm_mux_version(NBL_VERSION_MAP &versions)
{
    // The multiplexer's own entry is overwritten if present, while the library's entry is added
    // only when absent.
    versions["tzl_lpm_mux"] = TZL_LPM_MUX_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The defaults of -1 for width, size and select lines fail the checks in error_checking(), so a
// caller has to set all three; LPM_PIPELINE may stay at 0 for a purely combinational multiplexer.
TZL_LPM_MUX::TZL_LPM_MUX(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_mux", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_SIZE(this, "LPM_SIZE", -1),
      LPM_WIDTHS(this, "LPM_WIDTHS", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      CASCADE_CHAIN(this, "CASCADE_CHAIN", "IGNORE|MANUAL", 1),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      IGNORE_CASCADE_BUFFERS(this, "IGNORE_CASCADE_BUFFERS", "ON|OFF", 1),
      data(this, "data", "LPM_SIZE", "LPM_WIDTH"), sel(this, "sel", "LPM_WIDTHS"), clock(this, "clock"),
      aclr(this, "aclr"), clken(this, "clken"), result(this, "result", "LPM_WIDTH"), m_lut_count(0),
      m_cascade_chains(-1), m_recent(), m_next_recent(0)
{
    DEVICE_FAMILY.set_as_inherit_only();
    update_vhdl_library("lpm.lpm_components", true);
    set_instance_basename("mux");
    // Values for ports left unconnected: clear inactive and enable active, so a pipeline without
    // aclr and clken simply runs on each clock.
    data.set_default_port_value(0);
    sel.set_default_port_value(0);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
    CASCADE_CHAIN.set_as_lpm_hint();
    IGNORE_CASCADE_BUFFERS.set_as_lpm_hint();
}

// The parameters, ports and estimate come from the other object, but m_cascade_chains and the
// m_recent entries start afresh as in the other constructor.
TZL_LPM_MUX::TZL_LPM_MUX(const TZL_LPM_MUX &other)
    : NBL_GENERATOR(other), LPM_WIDTH(other.LPM_WIDTH), LPM_SIZE(other.LPM_SIZE), LPM_WIDTHS(other.LPM_WIDTHS),
      LPM_PIPELINE(other.LPM_PIPELINE), CASCADE_CHAIN(other.CASCADE_CHAIN), DEVICE_FAMILY(other.DEVICE_FAMILY),
      IGNORE_CASCADE_BUFFERS(other.IGNORE_CASCADE_BUFFERS), data(other.data), sel(other.sel), clock(other.clock),
      aclr(other.aclr), clken(other.clken), result(other.result), m_lut_count(other.m_lut_count),
      m_cascade_chains(-1), m_recent(), m_next_recent(0)
{
}

TZL_LPM_MUX::~TZL_LPM_MUX() = default;

// Makes a new multiplexer and not a duplicate: parent, slice index and name are set here, and no
// parameter value is carried over.
void TZL_LPM_MUX::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_MUX *copy = new TZL_LPM_MUX(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_LPM_MUX::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_mux_version(versions); }

void TZL_LPM_MUX::get_inheritable() {}

// ---------------------------------------------------------------------------
// Checks and the latency split

bool TZL_LPM_MUX::error_checking()
{
    int w = LPM_WIDTH.get_value(true);
    int s = LPM_SIZE.get_value(true);
    int ws = LPM_WIDTHS.get_value(true);
    int p = LPM_PIPELINE.get_value(true);
    bool passed = !tzl_refuse_unheld_integer_values(*this);
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    if (w < 1)
        error("Parameter error: LPM_WIDTH parameter value is %1!d!, but must be greater than 0"
              "/ETZL_LPM_MUX_LPM_WIDTH_MUST_BE_GREATER_THAN_ZERO",
              w);
    if (ws < 1)
        error("Parameter error: LPM_WIDTHS parameter value is %1!d!, but must be greater than 0"
              "/ETZL_LPM_MUX_LPM_WIDTHS_MUST_BE_GREATER_THAN_ZERO",
              ws);
    // The number and name appear in the message text, which a test compares literally, so they
    // must not become __LINE__ or __FILE__. A size below 1 ends the build here, before the
    // logarithm further down.
    nbl_assert_check(s >= 1, 258, "tzl_lpm_mux");
    if (s <= 1)
        error("Parameter error: LPM_SIZE parameter value is %1!d!, but must be greater than 1"
              "/ETZL_LPM_MUX_LPM_SIZE_MUST_BE_GREATER_THAN_ONE",
              s);
    // The size is widened to long long for the comparison with the power. Nine inputs with three
    // select lines fail, as 9 > 8; eight would pass.
    if (static_cast<long long>(s) > tzl_mux::power_of_two(ws))
        error("Parameter error: LPM_SIZE parameter value is %1!d!, but must be less than or equal to 2 to the "
              "power of the value %2!d! of LPM_WIDTHS parameter/ETZL_LPM_MUX_INSUFFICIENT_NUMBER_OF_SELECT_INPUTS",
              s, ws);
    if (clock.is_used() && p < 1)
        error("clock input port must be disconnected when value of LPM_PIPELINE parameter is equal to 0"
              "/ETZL_LPM_MUX_LATENCY_UNUSED_CLOCK_USED");
    if (p > 0 && !clock.is_used())
        error("clock input port must be connected when value of LPM_PIPELINE parameter is greater than 0"
              "/ETZL_LPM_MUX_LATENCY_USED_CLOCK_UNUSED");
    // For size 5 with 40 select lines n is 3, so 37 are reported as discarded. A single input
    // needs no select bit, and its logarithm is not asked for.
    int n = s == 1 ? 0 : tzl_ceil_log2(s);
    if (ws > n) {
        nbl_post_warning(*this,
                         "More select lines than necessary have been specified. %1!d! MSB(bits) of sel port will be "
                         "discarded/WTZL_LPM_MUX_EXCESS_NUMBER_OF_SELECT_INPUTS",
                         ws - n);
    }
    return passed;
}

// Called once error_checking() has passed, so width and size are positive here. Both limits are
// tested before returning, and a value equal to a limit is accepted.
bool TZL_LPM_MUX::within_buildable_limits()
{
    int w = LPM_WIDTH.get_value(true);
    int s = LPM_SIZE.get_value(true);
    int p = LPM_PIPELINE.get_value(true);
    bool passed = true;
    // Widened before multiplying: 65536 times 65536 does not fit an int.
    if (static_cast<long long>(w) * s > MOST_DATA_BITS) {
        nbl_post_error(*this,
                       "Parameter error: LPM_WIDTH parameter value %1!d! times LPM_SIZE parameter value %2!d! must "
                       "not be greater than %3!d!/ETZL_LPM_MUX_DATA_WIDTH_EXCEEDS_LIMIT",
                       w, s, static_cast<int>(MOST_DATA_BITS));
        passed = false;
    }
    if (p > DEEPEST_PIPELINE) {
        nbl_post_error(*this,
                       "Parameter error: LPM_PIPELINE parameter value is %1!d!, but must not be greater than %2!d!"
                       "/ETZL_LPM_MUX_LPM_PIPELINE_EXCEEDS_LIMIT",
                       p, DEEPEST_PIPELINE);
        passed = false;
    }
    return passed;
}

// Tells whether a register follows level a when b stages are spread over the c - 1 gaps between c
// levels. It does if a multiple of c lies from (a + 1)(b + 1) up to, but not including, (a + 2)(b
// + 1); for b from 0 to c - 1 that happens exactly b times. With b = 1 and c = 3, level 0 gives
// remainders 2 and 1, so a register follows; level 1 gives 1 and 3, so none does.
bool TZL_LPM_MUX::need_clock(int a, int b, int c)
{
    // The last level has no gap after it; stages behind the root belong to output_registers().
    if (a == c - 1 || c <= 0)
        return false;
    int k = ((a + 1) * (b + 1)) % c;
    if (k == 0)
        return true;
    int e = ((a + 2) * (b + 1)) % c;
    // A multiple reached exactly by the next level counts for that level. Raising 0 to c makes k >
    // e false here, so the register is not placed twice.
    if (e == 0)
        e = c;
    return k > e;
}

// Chooses between the balanced tree (true) and the groups tree (false) by size and total pipeline.
// Size 5 takes groups without a pipeline but the balanced tree with one stage.
bool TZL_LPM_MUX::opt_impl_is_better()
{
    int s = LPM_SIZE.get_value(true);
    int p = LPM_PIPELINE.get_value(true);
    if (p == 0)
        return !(s == 5 || s == 9 || s == 10 || s == 17);
    if (p == 1)
        return !((s >= 17 && s <= 20) || (s >= 33 && s <= 40));
    return true;
}

void TZL_LPM_MUX::update_resource_count()
{
    // Registers are subtracted from the estimate, so a deep pipeline over a small tree can bring
    // it to zero or below; nothing is reported then.
    if (m_lut_count <= 0)
        return;
    update_resource_map(get_device_info()->family_cobbin() ? "SLCell" : "lut", m_lut_count);
}

// ---------------------------------------------------------------------------
// Netlist

NBL_WIRE *TZL_LPM_MUX::new_wire(const std::string &name, int width)
{
    NBL_WIRE *wire = new NBL_WIRE(this, name, width);
    nbl_assert_check(wire != nullptr, __LINE__, "tzl_lpm_mux");
    return wire;
}

// A register driven straight from the multiplexer's ports. clrn is active low, hence the inverted
// aclr; unused clear and enable ports leave the register's inputs unconnected.
NBL_DFFE *TZL_LPM_MUX::port_register(int width)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, "tzl_lpm_mux");
    reg->clk = clock;
    if (aclr.is_used())
        reg->clrn = !aclr;
    if (clken.is_used())
        reg->ena = clken;
    return reg;
}

// Like port_register(), but takes its controls from wires. The clear and enable wires may be null,
// the clock wire may not.
NBL_DFFE *TZL_LPM_MUX::wire_register(int width, NBL_WIRE *clock_wire, NBL_WIRE *clear_wire, NBL_WIRE *enable_wire)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, "tzl_lpm_mux");
    reg->clk = *clock_wire;
    if (clear_wire)
        reg->clrn = !*clear_wire;
    if (enable_wire)
        reg->ena = *enable_wire;
    return reg;
}

// Checks the parameters, divides the latency between tree and output, lets one builder make the
// netlist, and then records the resources. Each way out calls dump_hdl(), also when the build is
// refused.
void TZL_LPM_MUX::rtl_body(std::ostream &out)
{
    if (is_in_resource_count_mode() && !m_parent) {
        set_not_supported();
        dump_hdl(out);
        return;
    }
    // A multiplexer whose parameters fail a check is not built: its select
    // lines would read bits that sel does not have, or its registers would
    // have no clock.
    if (!error_checking() || !within_buildable_limits()) {
        dump_hdl(out);
        return;
    }
    int w = LPM_WIDTH.get_value(true);
    int s = LPM_SIZE.get_value(true);
    int p = LPM_PIPELINE.get_value(true);
    int n = tzl_ceil_log2(s);
    // A level consumes two select bits, with an odd one left for the root: 5 to 16 inputs give two
    // levels, 17 to 64 give three.
    int levels = s <= 4 ? 1 : (n + 1) / 2;
    int root = levels - 1;
    // There is one register place between neighbouring levels, so at most root stages go inside
    // and the rest follow the tree. Sixteen inputs with three stages: root is 1, one stage inside,
    // two outside.
    int inside = p <= root ? p : root;
    // A negative LPM_PIPELINE without a clock passes the checks; this makes it behave as 0.
    if (inside < 0)
        inside = 0;
    int outside = p > inside ? p - inside : 0;
    // One output stage is accepted silently, a second adds only latency. With a single level there
    // is no inner place to recommend.
    if (outside >= 2 && levels != 1) {
        NBL_MSG_I *post = new NBL_MSG_I;  // posting hands it over
        post->fill_args("Value of LPM_PIPELINE parameter %1!d! should be lower -- use %2!d! for best "
                        "performance/utilization/ITZL_LPM_MUX_USE_LOWER_VALUE_FOR_LPM_PIPELINE",
                        p, inside);
        post_msg(post);
    }

    if (get_device_info()->family_brellin() && s != 3) {
        brellin_mux();
    } else {
        NBL_WIRE *result_node = new_wire("result_node", w);
        if (s == 3) {
            three_input_mux(result_node);
            // A single level holds no inner stage, so the whole pipeline goes behind it.
            output_registers(result_node, p);
        } else {
            lut_trees(result_node, inside);
            output_registers(result_node, outside);
        }
    }
    // The builders and output_registers() both change the estimate, so it is final only at this
    // point.
    update_resource_count();
    dump_hdl(out);
}

// Input 2 for select value 3 as for 2.
void TZL_LPM_MUX::three_input_mux(NBL_WIRE *result_node)
{
    int w = LPM_WIDTH.get_value(true);
    NBL_WIRE *data0 = new_wire("data0_wire", w);
    NBL_WIRE *data1 = new_wire("data1_wire", w);
    NBL_WIRE *data2 = new_wire("data2_wire", w);
    // Operands that both make ranges or gates are made one a statement,
    // left first: a compiler evaluates a gate's operands in an order of its
    // own, and every new element takes the next wire number.
    for (int b = 0; b < w; ++b) {
        // sel[0] chooses between inputs 0 and 1, and sel[1] then replaces that choice with input
        // 2. For select value 3 input 1 passes the first gates but is removed by !sel[1], leaving
        // input 2.
        NBL_PORT &bit0 = data[b];
        (*data0)[b] = bit0 & !sel[0];
        NBL_PORT &bit1 = data[b + w];
        (*data1)[b] = bit1 & sel[0];
        NBL_PORT &bit2 = data[b + 2 * w];
        (*data2)[b] = bit2 & sel[1];
        NBL_PORT &first = (*data0)[b];
        NBL_PORT &lower = first | (*data1)[b];
        NBL_PORT &lower_kept = lower & !sel[1];
        (*result_node)[b] = lower_kept | (*data2)[b];
    }
    // Per bit, lower_kept depends on four signals and the result on three, which makes two look-up
    // tables. This assigns the count, so it must run before output_registers() subtracts from it.
    m_lut_count = 2 * w;
}

// Builds one tree per result bit, all fed by a single delayed copy of the select lines. The select
// bits have to arrive at a level as many clocks late as its data, so inside and levels go both to
// need_clock() here and to the tree builders.
void TZL_LPM_MUX::lut_trees(NBL_WIRE *result_node, int inside)
{
    int w = LPM_WIDTH.get_value(true);
    int s = LPM_SIZE.get_value(true);
    int p = LPM_PIPELINE.get_value(true);
    int n = tzl_ceil_log2(s);
    int levels = s <= 4 ? 1 : (n + 1) / 2;
    int root = levels - 1;
    bool pipelined = clock.is_used() && p > 0;

    // The select bits of each level, delayed like the level's data.
    NBL_WIRE *sel_node = new_wire("sel_node", n);
    // Level 0 takes two select bits, or one if there are just two inputs. With more levels an odd
    // bit is left for the root.
    int first = (n % 2 == 1 && levels == 1) ? 1 : 2;
    sel_node->range(first - 1, 0) = sel.range(first - 1, 0);
    if (levels > 1) {
        // Copy i occupies bits n * i to n * (i + 1) - 1 and is fed by copy i - 1, so delays add up
        // along the chain. With 17 inputs and one inner stage, copy 0 is registered and copy 1 is
        // a plain connection to it: levels 1 and 2 both see the select one clock late.
        NBL_WIRE *copies = new_wire("sel_ffs_wire", (levels - 1) * n);
        for (int i = 0; i < levels - 1; ++i) {
            // The casts give both arms the same reference type, so the range itself is bound.
            // Taking n bits of sel drops any excess select lines.
            NBL_PORT &input = i == 0 ? static_cast<NBL_PORT &>(sel.range(n - 1, 0))
                                     : static_cast<NBL_PORT &>(copies->range(n * i - 1, n * (i - 1)));
            NBL_PORT_OUTPUT_RANGE &copy = copies->range(n * (i + 1) - 1, n * i);
            if (pipelined && need_clock(i, inside, levels)) {
                NBL_DFFE *reg = port_register(n);
                reg->d = input;
                copy = reg->q;
            } else {
                copy = input;
            }
        }
        int next = first;
        // Level h reads its bits from copy h - 1. For n = 5, level 1 takes bits 2 and 3 of copy 0,
        // and level 2 takes bit 4 of copy 1, which is wire 5 * 1 + 4 = 9.
        for (int h = 1; h < levels; ++h) {
            int count = (n % 2 == 1 && h == root) ? 1 : 2;
            for (int k = 0; k < count; ++k)
                (*sel_node)[next + k] = (*copies)[n * (h - 1) + next + k];
            next += count;
        }
    }

    // Stay null where there is no pipeline or the port is unused; wire_register() skips a null
    // clear or enable.
    NBL_WIRE *clock_wire = nullptr;
    NBL_WIRE *clear_wire = nullptr;
    NBL_WIRE *enable_wire = nullptr;
    if (pipelined) {
        clock_wire = new_wire("", 0);
        *clock_wire = clock;
        if (aclr.is_used()) {
            clear_wire = new_wire("", 0);
            *clear_wire = aclr;
        }
        if (clken.is_used()) {
            enable_wire = new_wire("", 0);
            *enable_wire = clken;
        }
    }

    if (opt_impl_is_better()) {
        // The balanced tree gets a full power of two of inputs: five are padded to eight, with
        // inputs 5 to 7 tied to 0.
        int padded = 1 << n;
        for (int b = 0; b < w; ++b) {
            NBL_WIRE *data_wire = new_wire(generate_wire_name("data", ""), padded);
            NBL_WIRE *result_wire = new_wire(generate_wire_name("result", ""), 0);
            // Collects bit b of each input: with width 4, bit 1 of input 2 is data[9].
            for (int i = 0; i < s; ++i)
                (*data_wire)[i] = data[b + i * w];
            if (padded > s)
                data_wire->range(padded - 1, s) = 0;
            opt_muxlut(n, data_wire, sel_node, result_wire, clock_wire, clear_wire, enable_wire, inside, root,
                       levels, s, 0);
            (*result_node)[b] = *result_wire;
        }
        forget_selects();
        return;
    }
    for (int b = 0; b < w; ++b) {
        std::string bit = tzl_int_to_string(b);
        // Exactly s wires, without padding, unlike the balanced tree.
        NBL_WIRE *data_wire = new_wire("muxlut_data" + bit + "w", s);
        NBL_WIRE *select_wire = new_wire("muxlut_select" + bit + "w", n);
        // Connected to the result before muxlut_body() is given the wire to drive; the assignment
        // makes a netlist connection and does not read a value.
        NBL_WIRE *result_wire = new_wire("muxlut_result" + bit + "w", 0);
        (*result_node)[b] = *result_wire;
        for (int i = 0; i < s; ++i)
            (*data_wire)[i] = data[b + i * w];
        *select_wire = *sel_node;
        muxlut_body(s, n, root, levels, inside, inside, false, data_wire, select_wire, clock_wire, clear_wire,
                    enable_wire, result_wire);
    }
    forget_selects();
}

// A chain of stages of W bits after the tree.
void TZL_LPM_MUX::output_registers(NBL_WIRE *result_node, int stages)
{
    int w = LPM_WIDTH.get_value(true);
    // Without stages the tree drives the port directly, and no register is subtracted from the
    // estimate.
    if (stages <= 0) {
        result = *result_node;
        return;
    }
    // One register holds all the stages side by side. For width 4 and three stages it has 12 bits:
    // bits 3 to 0 take the tree's result, each higher group takes the outputs of the group below,
    // and the port reads bits 11 to 8.
    NBL_DFFE *reg = port_register(w * stages);
    reg->set_subdesign_instance_name("external_latency_ffs", false);
    // Taken off once, however many stages there are: three inputs of width 4 go from 8 to 4.
    m_lut_count -= w;
    reg->d.range(w - 1, 0) = *result_node;
    for (int k = 1; k < stages; ++k)
        reg->d.range(w * (k + 1) - 1, w * k) = reg->q.range(w * k - 1, w * (k - 1));
    result = reg->q.range(w * stages - 1, w * (stages - 1));
}
