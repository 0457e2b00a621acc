// Shared-memory controller: declaration with its per-port parameters, the
// range refusals, and the instance of the core with every setting passed on.
#include "tzl_mrvcsmem.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "nbl_parameter_expr.h"
#include "nbl_post_error.h"

// Turns the controller's scalar settings into one instance of the core and refuses those that do
// not fit. Both constructors create one parameter for each row of PORT_ARRAYS and each index,
// under a name built by per_port_name; the range check and rtl_body find them again by that same
// name. Generation runs through rtl_body, which checks first, then writes the VHDL packages, fills
// the core's arrays and pairs the ports before dump_hdl. The larger of the two port counts bounds
// the array elements in both the check and the package text, so the two must stay in step.
extern "C" void get_tzl_mrvcsmem_version(NBL_VERSION_MAP &versions)
{
    // The controller's own stamp is written on every call, but the library's entry is requested
    // only when the map lacks it.
    versions["tzl_mrvcsmem"] = TZL_MRVCSMEM_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Array and pattern names do not always follow one scheme: param_wr_fifo_level_start is filled
// from param_fifo_wr_level_port_%d_start. A new row therefore needs both names spelled out, and
// the core must have an integer array of the first name or the assertion in rtl_body fails. The
// loops over the table stop at the null row, so it has to stay last.
const TZL_MRVCSMEM::PORT_ARRAY TZL_MRVCSMEM::PORT_ARRAYS[] = {
    {"param_a_port_type", "param_a_port_%d_type"},
    {"param_b_port_type", "param_b_port_%d_type"},
    {"param_wr_data_a_port_start", "param_wr_data_a_port_%d_start"},
    {"param_wr_data_a_port_end", "param_wr_data_a_port_%d_end"},
    {"param_rd_data_b_port_start", "param_rd_data_b_port_%d_start"},
    {"param_rd_data_b_port_end", "param_rd_data_b_port_%d_end"},
    {"param_addr_a_port_start", "param_addr_a_port_%d_start"},
    {"param_addr_a_port_end", "param_addr_a_port_%d_end"},
    {"param_addr_b_port_start", "param_addr_b_port_%d_start"},
    {"param_addr_b_port_end", "param_addr_b_port_%d_end"},
    {"param_wr_fifo_level_start", "param_fifo_wr_level_port_%d_start"},
    {"param_wr_fifo_level_end", "param_fifo_wr_level_port_%d_end"},
    {"param_rd_fifo_level_start", "param_fifo_rd_level_port_%d_start"},
    {"param_rd_fifo_level_end", "param_fifo_rd_level_port_%d_end"},
    {"param_rd_fifo_lookahead", "param_lookahead_port_%d"},
    {"param_byte_en_a_port_start", "param_byte_en_a_port_%d_start"},
    {"param_byte_en_a_port_end", "param_byte_en_a_port_%d_end"},
    {"param_port_a_port_addr_offset", "param_data_a_port_%d_addr_offset"},
    {"param_port_b_port_addr_offset", "param_data_b_port_%d_addr_offset"},
    {"param_rd_latency", "param_rd_latency_%d"},
    {"param_use_common_dp_output_reg", "param_use_common_dp_output_reg_%d"},
    {"param_port_a_clk_is_sync", "param_port_a_clk_is_sync_%d"},
    {"param_port_b_clk_is_sync", "param_port_b_clk_is_sync_%d"},
    {nullptr, nullptr},
};

// Plain text replacement, not printf: only the first "%d" is replaced, so "param_rd_latency_%d"
// with index 7 gives "param_rd_latency_7". The pattern must contain "%d"; without it find returns
// npos and replace throws std::out_of_range.
std::string TZL_MRVCSMEM::per_port_name(const char *pattern, int index)
{
    std::string name = pattern;
    size_t at = name.find("%d");
    return name.replace(at, 2, std::to_string(index));
}

// Members are initialised in the order the header declares them, parameters before ports. The
// ports with a variable width refer to their parameter by its name as text, so renaming a
// parameter means changing these strings too.
TZL_MRVCSMEM::TZL_MRVCSMEM(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvcsmem", parameters, count),
      param_topology(this, "param_topology", TZL_MRVCSMEM_TOPOLOGIES, 0),
      param_num_a_ports(this, "param_num_a_ports", 1),
      param_num_b_ports(this, "param_num_b_ports", 1),
      param_aggr_wr_data_a_width(this, "param_aggr_wr_data_a_width", 8),
      param_aggr_rd_data_b_width(this, "param_aggr_rd_data_b_width", 8),
      param_aggr_addr_a_width(this, "param_aggr_addr_a_width", 1),
      param_aggr_addr_b_width(this, "param_aggr_addr_b_width", 1),
      param_aclr_polarity(this, "param_aclr_polarity", 0),
      param_aggr_wr_fifo_level_width(this, "param_aggr_wr_fifo_level_width", 1),
      param_aggr_rd_fifo_level_width(this, "param_aggr_rd_fifo_level_width", 1),
      param_aggr_byte_en_a_width(this, "param_aggr_byte_en_a_width", 1),
      param_port_a_ram_wr_data_width(this, "param_port_a_ram_wr_data_width", 8),
      param_port_a_ram_addr_width(this, "param_port_a_ram_addr_width", 4),
      param_port_a_ram_byte_en_width(this, "param_port_a_ram_byte_en_width", 1),
      param_port_b_ram_rd_data_width(this, "param_port_b_ram_rd_data_width", 8),
      param_port_b_ram_addr_width(this, "param_port_b_ram_addr_width", 4),
      param_use_ext_ram(this, "param_use_ext_ram", 0),
      param_byte_size(this, "param_byte_size", 8),
      param_ram_block_type(this, "param_ram_block_type", "M-RAM(GRANDRAM)", 0),
      param_intended_device_family(this, "param_intended_device_family", "UNUSED", 0),
      param_num_a_seq_states(this, "param_num_a_seq_states", 1),
      param_num_b_seq_states(this, "param_num_b_seq_states", 1),
      param_seq_a_rom_mif(this, "param_seq_a_rom_mif", "", -1),
      param_seq_b_rom_mif(this, "param_seq_b_rom_mif", "", -1),
      tdm_clk(this, "tdm_clk", 0),
      aclr(this, "aclr", 0),
      clk_port_a(this, "clk_port_a", "param_num_a_ports"),
      clk_port_b(this, "clk_port_b", "param_num_b_ports"),
      wr_data_a(this, "wr_data_a", "param_aggr_wr_data_a_width"),
      addr_a(this, "addr_a", "param_aggr_addr_a_width"),
      byte_en_a(this, "byte_en_a", "param_aggr_byte_en_a_width"),
      wr_en_a(this, "wr_en_a", "param_num_a_ports"),
      addr_b(this, "addr_b", "param_aggr_addr_b_width"),
      read_b(this, "read_b", "param_num_b_ports"),
      ram_rd_data_b_in(this, "ram_rd_data_b_in", "param_port_b_ram_rd_data_width"),
      com_dpram_cs_a(this, "com_dpram_cs_a", "param_num_a_ports"),
      com_dpram_cs_b(this, "com_dpram_cs_b", "param_num_b_ports"),
      rd_data_b(this, "rd_data_b", "param_aggr_rd_data_b_width"),
      data_valid_b(this, "data_valid_b", "param_num_b_ports"),
      wr_full(this, "wr_full", "param_num_a_ports"),
      wr_empty(this, "wr_empty", "param_num_a_ports"),
      wr_level(this, "wr_level", "param_aggr_wr_fifo_level_width"),
      rd_full(this, "rd_full", "param_num_b_ports"),
      rd_empty(this, "rd_empty", "param_num_b_ports"),
      rd_level(this, "rd_level", "param_aggr_rd_fifo_level_width"),
      ram_wr_data_a(this, "ram_wr_data_a", "param_port_a_ram_wr_data_width"),
      ram_addr_a(this, "ram_addr_a", "param_port_a_ram_addr_width"),
      ram_byte_en_a(this, "ram_byte_en_a", "param_port_a_ram_byte_en_width"),
      ram_wr_en_a(this, "ram_wr_en_a", 0),
      ram_rd_data_b_out(this, "ram_rd_data_b_out", "param_port_b_ram_rd_data_width"),
      ram_addr_b(this, "ram_addr_b", "param_port_b_ram_addr_width")
{
    set_has_true_vhdl_parameter_array();
    set_instance_basename("mrvcsmem");
    // The package text declares an active-low reset, so a default of 1 keeps an open aclr out of
    // reset.
    aclr.set_default_port_value(1);
    // Covers the data, address, enable and select inputs; the three clocks get no default here.
    for (NBL_PORT_INPUT *input : {&wr_data_a, &addr_a, &byte_en_a, &wr_en_a, &addr_b, &read_b, &ram_rd_data_b_in,
                                  &com_dpram_cs_a, &com_dpram_cs_b})
        input->set_default_port_value(0);
    create_per_port_parameters();
}

// A copy starts with per-port parameters of its own, at their defaults.
TZL_MRVCSMEM::TZL_MRVCSMEM(const TZL_MRVCSMEM &other)
    : NBL_GENERATOR(other), param_topology(other.param_topology), param_num_a_ports(other.param_num_a_ports),
      param_num_b_ports(other.param_num_b_ports), param_aggr_wr_data_a_width(other.param_aggr_wr_data_a_width),
      param_aggr_rd_data_b_width(other.param_aggr_rd_data_b_width),
      param_aggr_addr_a_width(other.param_aggr_addr_a_width), param_aggr_addr_b_width(other.param_aggr_addr_b_width),
      param_aclr_polarity(other.param_aclr_polarity),
      param_aggr_wr_fifo_level_width(other.param_aggr_wr_fifo_level_width),
      param_aggr_rd_fifo_level_width(other.param_aggr_rd_fifo_level_width),
      param_aggr_byte_en_a_width(other.param_aggr_byte_en_a_width),
      param_port_a_ram_wr_data_width(other.param_port_a_ram_wr_data_width),
      param_port_a_ram_addr_width(other.param_port_a_ram_addr_width),
      param_port_a_ram_byte_en_width(other.param_port_a_ram_byte_en_width),
      param_port_b_ram_rd_data_width(other.param_port_b_ram_rd_data_width),
      param_port_b_ram_addr_width(other.param_port_b_ram_addr_width), param_use_ext_ram(other.param_use_ext_ram),
      param_byte_size(other.param_byte_size), param_ram_block_type(other.param_ram_block_type),
      param_intended_device_family(other.param_intended_device_family),
      param_num_a_seq_states(other.param_num_a_seq_states), param_num_b_seq_states(other.param_num_b_seq_states),
      param_seq_a_rom_mif(other.param_seq_a_rom_mif), param_seq_b_rom_mif(other.param_seq_b_rom_mif),
      tdm_clk(other.tdm_clk), aclr(other.aclr), clk_port_a(other.clk_port_a), clk_port_b(other.clk_port_b),
      wr_data_a(other.wr_data_a), addr_a(other.addr_a), byte_en_a(other.byte_en_a), wr_en_a(other.wr_en_a),
      addr_b(other.addr_b), read_b(other.read_b), ram_rd_data_b_in(other.ram_rd_data_b_in),
      com_dpram_cs_a(other.com_dpram_cs_a), com_dpram_cs_b(other.com_dpram_cs_b), rd_data_b(other.rd_data_b),
      data_valid_b(other.data_valid_b), wr_full(other.wr_full), wr_empty(other.wr_empty), wr_level(other.wr_level),
      rd_full(other.rd_full), rd_empty(other.rd_empty), rd_level(other.rd_level),
      ram_wr_data_a(other.ram_wr_data_a), ram_addr_a(other.ram_addr_a), ram_byte_en_a(other.ram_byte_en_a),
      ram_wr_en_a(other.ram_wr_en_a), ram_rd_data_b_out(other.ram_rd_data_b_out), ram_addr_b(other.ram_addr_b)
{
    // The parameters are held by unique_ptr, which cannot be copied, so m_per_port starts out
    // empty and is filled here with objects tied to this generator. Per-port values set on the
    // source are not carried over by this constructor.
    create_per_port_parameters();
}

// m_per_port is declared last, so its parameters are destroyed before the other members and while
// the base generator they were created with still exists.
TZL_MRVCSMEM::~TZL_MRVCSMEM() = default;

// Runs once per object, from either constructor; a second call would create a second set under the
// same names. The 23 rows of the table times 256 entries make 5888 parameters. Their default of 0
// is not passed on as such, since rtl_body copies just those in use.
void TZL_MRVCSMEM::create_per_port_parameters()
{
    for (const PORT_ARRAY *row = PORT_ARRAYS; row->array; ++row)
        for (int i = 0; i < PORT_ENTRIES; ++i)
            m_per_port.emplace_back(new NBL_PARAMETER_INTEGER(this, per_port_name(row->pattern, i), 0));
}

// The array element is a newly built controller under the given parent; no settings are taken from
// this object here.
void TZL_MRVCSMEM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVCSMEM *copy = new TZL_MRVCSMEM(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVCSMEM::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvcsmem_version(versions); }

// Works in two stages: first the scalar counts and widths, then the per-port parameters whose
// index lies beyond the port count. Each stage reports every offending parameter before giving up,
// so a user sees them together rather than one per run.
bool TZL_MRVCSMEM::passes_range_check()
{
    // The per-port arrays hold PORT_ENTRIES entries; wider buses than
    // MAX_WIDTH only make the build run away.
    struct LIMIT {
        // Held by reference, so the loop can read the current value and also name the parameter in
        // the message.
        NBL_PARAMETER_INTEGER &parameter;
        int top;
    };
    // The lower bound of 1 is common to all rows and sits in the loop below; a row supplies just
    // the upper bound, which is itself allowed.
    const LIMIT limits[] = {
        {param_num_a_ports, PORT_ENTRIES},
        {param_num_b_ports, PORT_ENTRIES},
        {param_aggr_wr_data_a_width, MAX_WIDTH},
        {param_aggr_rd_data_b_width, MAX_WIDTH},
        {param_aggr_addr_a_width, MAX_WIDTH},
        {param_aggr_addr_b_width, MAX_WIDTH},
        {param_aggr_wr_fifo_level_width, MAX_WIDTH},
        {param_aggr_rd_fifo_level_width, MAX_WIDTH},
        {param_aggr_byte_en_a_width, MAX_WIDTH},
        {param_port_a_ram_wr_data_width, MAX_WIDTH},
        {param_port_a_ram_addr_width, MAX_WIDTH},
        {param_port_a_ram_byte_en_width, MAX_WIDTH},
        {param_port_b_ram_rd_data_width, MAX_WIDTH},
        {param_port_b_ram_addr_width, MAX_WIDTH},
    };
    bool passed = true;
    for (const LIMIT &limit : limits) {
        int value = limit.parameter.get_value(true);
        if (value >= 1 && value <= limit.top)
            continue;
        // The inserts are numbered and typed, so the arguments must keep this order and these
        // types. With param_num_a_ports at 300 the text reads "param_num_a_ports value is 300,
        // which is out of the range from 1 to 256".
        nbl_post_error(*this,
                       "Parameter error : %1!s! value is %2!d!, which is out of the range from 1 to %3!d!"
                       "/ETZL_MRVCSMEM_VALUE_OUT_OF_RANGE_ERROR",
                       limit.parameter.get_name().c_str(), value, limit.top);
        passed = false;
    }
    // The second stage relies on sound port counts: with both at -5, its loop would start at index
    // -5.
    if (!passed)
        return false;
    // The core types its per-port arrays 0 to n-1 for the larger port count
    // n: an element at or above it has no place in them.
    int n = std::max(param_num_a_ports.get_value(true), param_num_b_ports.get_value(true));
    // With 2 ports on side A and 4 on side B, n is 4: elements 0 to 3 are accepted for the arrays
    // of both sides, and elements 4 to 255 are refused if set.
    for (const PORT_ARRAY *row = PORT_ARRAYS; row->array; ++row)
        for (int i = n; i < PORT_ENTRIES; ++i) {
            NBL_PARAMETER *parameter = get_parameter_object(per_port_name(row->pattern, i));
            // All 256 parameters of a row exist whatever the port count, so mere existence is no
            // error; one counts only when it is in use.
            if (!parameter || !parameter->is_used())
                continue;
            nbl_post_error(*this,
                           "Parameter error : %1!s! sets element %2!d! of %3!s!, but the controller has %4!d! "
                           "port(s) (the larger of param_num_a_ports and param_num_b_ports)"
                           "/ETZL_MRVCSMEM_PORT_INDEX_OUT_OF_RANGE_ERROR",
                           parameter->get_name().c_str(), i, row->array, n);
            passed = false;
        }
    return passed;
}

// The order matters: the check comes before anything is derived from the counts, and the core must
// be completely set up before dump_hdl.
void TZL_MRVCSMEM::rtl_body(std::ostream &out)
{
    // After a refusal the output is still dumped, but without packages and without a core
    // instance.
    if (!passes_range_check()) {
        dump_hdl(out);
        return;
    }
    // The core is a local object with this generator as its parent, so dump_hdl has to be called
    // before this scope ends.
    TZL_MRV_CSM_CORE core(this, nullptr, 0);
    int a_ports = param_num_a_ports.get_value(true);
    int b_ports = param_num_b_ports.get_value(true);
    int n = std::max(a_ports, b_ports);

    // Resource counting and simulation library runs go without the package text, but still build
    // the core below.
    if (!is_in_resource_count_mode() && !is_in_simulation_library_mode()) {
        // The packages are VHDL; other languages carry them as comments so
        // that the file still compiles.
        static const char *const COMMENT[] = {"-- ", "// ", "-- ", "# "};
        int language = NBL_ELEMENT::m_language;
        // The bounds test keeps an unexpected language value from indexing past the four-entry
        // table; such a value falls back to the VHDL comment sign.
        const char *comment = language >= 0 && language <= 3 ? COMMENT[language] : "-- ";
        out << comment << " package definitions\n";
        // Language 2 gets an empty prefix, so the packages are live code there. Language 1, for
        // example, gets "// library ieee;" instead. The heading above is a comment in either case.
        write_packages(out, n, language == 2 ? "" : comment);
    }

    // Moves the per-port scalars into the core's arrays: param_rd_latency_3 goes to element 3 of
    // param_rd_latency. Elements without a value in use are left untouched in the core. The range
    // check has already ruled out used elements at or above n, so going through all 256 indexes is
    // harmless.
    for (const PORT_ARRAY *row = PORT_ARRAYS; row->array; ++row) {
        NBL_PARAMETER_ARRAY *array = core.get_parameter_array_object(row->array);
        // Must precede the static_cast, which does no run-time check of its own.
        nbl_assert_check(array != nullptr && array->is_integer_parameter_array(), __LINE__,
                         "tzl/tzl_mrvcsmem/tzl_mrvcsmem");
        NBL_PARAMETER_INTEGER_ARRAY &elements = *static_cast<NBL_PARAMETER_INTEGER_ARRAY *>(array);
        for (int i = 0; i < PORT_ENTRIES; ++i) {
            NBL_PARAMETER *parameter = get_parameter_object(per_port_name(row->pattern, i));
            if (parameter && parameter->is_used())
                elements[i] = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_value(true);
        }
    }
    // The core declares the sequencer file names without a default, and a
    // parameter cannot hold the empty text: unless assigned here, each is
    // passed on as the empty VHDL string.
    for (auto names : {std::make_pair(&param_seq_a_rom_mif, &core.param_seq_a_rom_mif),
                       std::make_pair(&param_seq_b_rom_mif, &core.param_seq_b_rom_mif)})
        if (!names.first->is_used())
            *names.second = *new NBL_PARAMETER_EXPR(NBL_ELEMENT::m_language, "\"\"");
    // The state count is never lower than the port count: with 4 ports, the default of 1 sequencer
    // state becomes 4, while 6 states stay 6.
    core.param_num_a_states = std::max(param_num_a_seq_states.get_value(true), a_ports);
    core.param_num_b_states = std::max(param_num_b_seq_states.get_value(true), b_ports);

    // Pairs ports by name, first the same name, then with "ext_" in front, so ram_addr_a is
    // matched with ext_ram_addr_a. A port that has neither partner is skipped.
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (!e || !e->is_port())
            continue;
        NBL_PORT &own = *static_cast<NBL_PORT *>(e);
        NBL_PORT *partner = core.get_port_object(own.get_name());
        if (!partner)
            partner = core.get_port_object("ext_" + own.get_name());
        if (!partner)
            continue;
        // The direction decides the assignment: a used input drives the core, a used output is
        // driven by it. An unused input ties the core's port to that port's own default if this is
        // 0 or more; a negative default leaves it alone, as do unused outputs.
        if (own.is_used()) {
            if (own.is_input())
                *partner = own;
            else
                own = *partner;
        } else if (own.is_input() && partner->get_default_value() >= 0) {
            *partner = partner->get_default_value();
        }
    }
    // Connected by hand because the two names differ, so pairing by name does not join them. This
    // happens even when aclr is not in use.
    core.reset = aclr;
    dump_hdl(out);
}
