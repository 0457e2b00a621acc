// The core entity "mrv_csm_core": its generics and ports, written as a
// primitive instance.
#include "tzl_mrvcsmem.h"

// Writes the initialiser of an array parameter and takes its HDL name from the member, so the two
// cannot drift apart: TZL_CSM_ARRAY(param_rd_latency) becomes param_rd_latency(this,
// "param_rd_latency", 0). It uses this, so it works only within a constructor.
#define TZL_CSM_ARRAY(name) name(this, #name, 0)
// The same for an integer with its default: TZL_CSM_INTEGER(param_byte_size, 8) becomes
// param_byte_size(this, "param_byte_size", 8). Renaming a member renames the generic in the output
// as well.
#define TZL_CSM_INTEGER(name, value) name(this, #name, value)

// Declares the generics and ports of the core by handing each member this object and its HDL name.
// A vector port is given its width as the name of a parameter, so it follows that parameter's
// value: clk_port_a is as wide as param_num_a_ports says. Such a name is a plain string that the
// compiler cannot check, so a renamed parameter has to be changed there by hand. The single-bit
// ports tdm_clk, reset and ext_ram_wr_en_a pass 0 instead.
TZL_MRV_CSM_CORE::TZL_MRV_CSM_CORE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_csm_core", parameters, count),
      param_topology(this, "param_topology", TZL_MRVCSMEM_TOPOLOGIES, 0),
      TZL_CSM_INTEGER(param_num_a_ports, 1),
      TZL_CSM_INTEGER(param_num_b_ports, 1),
      TZL_CSM_ARRAY(param_a_port_type),
      TZL_CSM_ARRAY(param_b_port_type),
      TZL_CSM_INTEGER(param_aggr_wr_data_a_width, 8),
      TZL_CSM_ARRAY(param_wr_data_a_port_start),
      TZL_CSM_ARRAY(param_wr_data_a_port_end),
      TZL_CSM_INTEGER(param_aggr_rd_data_b_width, 8),
      TZL_CSM_ARRAY(param_rd_data_b_port_start),
      TZL_CSM_ARRAY(param_rd_data_b_port_end),
      TZL_CSM_INTEGER(param_aggr_addr_a_width, 1),
      TZL_CSM_ARRAY(param_addr_a_port_start),
      TZL_CSM_ARRAY(param_addr_a_port_end),
      TZL_CSM_INTEGER(param_aggr_addr_b_width, 1),
      TZL_CSM_ARRAY(param_addr_b_port_start),
      TZL_CSM_ARRAY(param_addr_b_port_end),
      TZL_CSM_INTEGER(param_aggr_wr_fifo_level_width, 1),
      TZL_CSM_ARRAY(param_wr_fifo_level_start),
      TZL_CSM_ARRAY(param_wr_fifo_level_end),
      TZL_CSM_INTEGER(param_aggr_rd_fifo_level_width, 1),
      TZL_CSM_ARRAY(param_rd_fifo_level_start),
      TZL_CSM_ARRAY(param_rd_fifo_level_end),
      TZL_CSM_ARRAY(param_rd_fifo_lookahead),
      TZL_CSM_INTEGER(param_aggr_byte_en_a_width, 1),
      TZL_CSM_ARRAY(param_byte_en_a_port_start),
      TZL_CSM_ARRAY(param_byte_en_a_port_end),
      TZL_CSM_INTEGER(param_port_a_ram_wr_data_width, 8),
      TZL_CSM_INTEGER(param_port_a_ram_addr_width, 4),
      TZL_CSM_INTEGER(param_port_a_ram_byte_en_width, 1),
      TZL_CSM_INTEGER(param_port_b_ram_rd_data_width, 8),
      TZL_CSM_INTEGER(param_port_b_ram_addr_width, 4),
      TZL_CSM_INTEGER(param_byte_size, 8),
      param_ram_block_type(this, "param_ram_block_type", "M-RAM(GRANDRAM)", 0),
      param_intended_device_family(this, "param_intended_device_family", "UNUSED", 0),
      TZL_CSM_ARRAY(param_port_a_port_addr_offset),
      TZL_CSM_ARRAY(param_port_b_port_addr_offset),
      TZL_CSM_ARRAY(param_rd_latency),
      TZL_CSM_ARRAY(param_use_common_dp_output_reg),
      TZL_CSM_INTEGER(param_use_ext_ram, 0),
      TZL_CSM_INTEGER(param_aclr_polarity, 0),
      TZL_CSM_ARRAY(param_port_a_clk_is_sync),
      TZL_CSM_ARRAY(param_port_b_clk_is_sync),
      TZL_CSM_INTEGER(param_num_a_states, 1),
      param_seq_a_rom_mif(this, "param_seq_a_rom_mif", "", 0),
      TZL_CSM_INTEGER(param_num_b_states, 1),
      param_seq_b_rom_mif(this, "param_seq_b_rom_mif", "", 0),
      tdm_clk(this, "tdm_clk", 0),
      reset(this, "reset", 0),
      clk_port_a(this, "clk_port_a", "param_num_a_ports"),
      clk_port_b(this, "clk_port_b", "param_num_b_ports"),
      wr_data_a(this, "wr_data_a", "param_aggr_wr_data_a_width"),
      addr_a(this, "addr_a", "param_aggr_addr_a_width"),
      byte_en_a(this, "byte_en_a", "param_aggr_byte_en_a_width"),
      wr_en_a(this, "wr_en_a", "param_num_a_ports"),
      addr_b(this, "addr_b", "param_aggr_addr_b_width"),
      read_b(this, "read_b", "param_num_b_ports"),
      ext_ram_rd_data_b_in(this, "ext_ram_rd_data_b_in", "param_port_b_ram_rd_data_width"),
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
      ext_ram_wr_data_a(this, "ext_ram_wr_data_a", "param_port_a_ram_wr_data_width"),
      ext_ram_addr_a(this, "ext_ram_addr_a", "param_port_a_ram_addr_width"),
      ext_ram_byte_en_a(this, "ext_ram_byte_en_a", "param_port_a_ram_byte_en_width"),
      ext_ram_wr_en_a(this, "ext_ram_wr_en_a", 0),
      ext_ram_rd_data_b_out(this, "ext_ram_rd_data_b_out", "param_port_b_ram_rd_data_width"),
      ext_ram_addr_b(this, "ext_ram_addr_b", "param_port_b_ram_addr_width")
{
    // Has to run in the body, after all members exist, because it calls methods on them and walks
    // the registry of elements.
    finish_construction();
}

// Sets what the member initialisers cannot express: how the core is written out, the defaults of
// its inputs, the type of its arrays and which settings it may inherit. The constructor from a
// parent calls it, the copy constructor does not.
void TZL_MRV_CSM_CORE::finish_construction()
{
    // The core is only instantiated. Its entity has to come from elsewhere, which is why the GHDL
    // tests bring a stub.
    set_primitive();
    disable_lpm_type_output();
    set_need_include_header();
    // The array generics use port_natural_array_type, which is declared in this package. The
    // controller writes the package into its own output, so it is found in the library work.
    set_vhdl_library("work.mrv_csm_const_pkg", false);
    // Makes the arrays go out as VHDL aggregates such as "(  2 => 3, OTHERS => 0)". Verilog has no
    // match for that, and so the body stays VHDL for a Verilog request too.
    set_has_true_vhdl_parameter_array();
    // The base for the instance's name and for the wires around it, as in
    // wire_mrv_csm_core1_rd_level. The tests look for such names.
    set_instance_basename("mrv_csm_core");
    // The package text calls the reset active low, so a default of 1 leaves the core out of reset
    // when nothing drives the input.
    reset.set_default_port_value(1);
    // With a default of 0 these inputs may stay unconnected and are then tied low. The clocks
    // tdm_clk, clk_port_a and clk_port_b are not in the list and get no default here.
    for (NBL_PORT_INPUT *input : {&wr_data_a, &addr_a, &byte_en_a, &wr_en_a, &addr_b, &read_b, &ext_ram_rd_data_b_in,
                                  &com_dpram_cs_a, &com_dpram_cs_b})
        input->set_default_port_value(0);
    // Names the 23 arrays that the constructor sets up with TZL_CSM_ARRAY. An array added there
    // has to be added here as well, or it will not be given the type that the core's generics
    // have.
    for (NBL_PARAMETER_INTEGER_ARRAY *array :
         {&param_a_port_type, &param_b_port_type, &param_wr_data_a_port_start, &param_wr_data_a_port_end,
          &param_rd_data_b_port_start, &param_rd_data_b_port_end, &param_addr_a_port_start, &param_addr_a_port_end,
          &param_addr_b_port_start, &param_addr_b_port_end, &param_wr_fifo_level_start, &param_wr_fifo_level_end,
          &param_rd_fifo_level_start, &param_rd_fifo_level_end, &param_rd_fifo_lookahead,
          &param_byte_en_a_port_start, &param_byte_en_a_port_end, &param_port_a_port_addr_offset,
          &param_port_b_port_addr_offset, &param_rd_latency, &param_use_common_dp_output_reg,
          &param_port_a_clk_is_sync, &param_port_b_clk_is_sync})
        array->set_array_type("port_natural_array_type");
    transfer_from_list_to_map();
    // Scalar settings not assigned on the core take the enclosing
    // generator's values of the same name.
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        // The registry holds ports as well as parameters, and static_cast checks nothing at run
        // time. The test for a parameter therefore has to come before the cast, and the one for
        // null before both.
        if (e && e->is_parameter())
            static_cast<NBL_PARAMETER *>(e)->set_as_inherit_allowed();
    }
}

// Copies the base and then member by member, with nothing left to do in the body. A member added
// to the class has to be added to this list too: in a copy constructor written by hand, one that
// is left out is default-constructed and not copied, or does not compile if it has no default
// constructor. What finish_construction sets is not set again here, so a copy has it only as far
// as the base and the members carry it over.
TZL_MRV_CSM_CORE::TZL_MRV_CSM_CORE(const TZL_MRV_CSM_CORE &other)
    : NBL_GENERATOR(other), param_topology(other.param_topology), param_num_a_ports(other.param_num_a_ports),
      param_num_b_ports(other.param_num_b_ports), param_a_port_type(other.param_a_port_type),
      param_b_port_type(other.param_b_port_type), param_aggr_wr_data_a_width(other.param_aggr_wr_data_a_width),
      param_wr_data_a_port_start(other.param_wr_data_a_port_start),
      param_wr_data_a_port_end(other.param_wr_data_a_port_end),
      param_aggr_rd_data_b_width(other.param_aggr_rd_data_b_width),
      param_rd_data_b_port_start(other.param_rd_data_b_port_start),
      param_rd_data_b_port_end(other.param_rd_data_b_port_end),
      param_aggr_addr_a_width(other.param_aggr_addr_a_width), param_addr_a_port_start(other.param_addr_a_port_start),
      param_addr_a_port_end(other.param_addr_a_port_end), param_aggr_addr_b_width(other.param_aggr_addr_b_width),
      param_addr_b_port_start(other.param_addr_b_port_start), param_addr_b_port_end(other.param_addr_b_port_end),
      param_aggr_wr_fifo_level_width(other.param_aggr_wr_fifo_level_width),
      param_wr_fifo_level_start(other.param_wr_fifo_level_start),
      param_wr_fifo_level_end(other.param_wr_fifo_level_end),
      param_aggr_rd_fifo_level_width(other.param_aggr_rd_fifo_level_width),
      param_rd_fifo_level_start(other.param_rd_fifo_level_start),
      param_rd_fifo_level_end(other.param_rd_fifo_level_end), param_rd_fifo_lookahead(other.param_rd_fifo_lookahead),
      param_aggr_byte_en_a_width(other.param_aggr_byte_en_a_width),
      param_byte_en_a_port_start(other.param_byte_en_a_port_start),
      param_byte_en_a_port_end(other.param_byte_en_a_port_end),
      param_port_a_ram_wr_data_width(other.param_port_a_ram_wr_data_width),
      param_port_a_ram_addr_width(other.param_port_a_ram_addr_width),
      param_port_a_ram_byte_en_width(other.param_port_a_ram_byte_en_width),
      param_port_b_ram_rd_data_width(other.param_port_b_ram_rd_data_width),
      param_port_b_ram_addr_width(other.param_port_b_ram_addr_width), param_byte_size(other.param_byte_size),
      param_ram_block_type(other.param_ram_block_type),
      param_intended_device_family(other.param_intended_device_family),
      param_port_a_port_addr_offset(other.param_port_a_port_addr_offset),
      param_port_b_port_addr_offset(other.param_port_b_port_addr_offset),
      param_rd_latency(other.param_rd_latency), param_use_common_dp_output_reg(other.param_use_common_dp_output_reg),
      param_use_ext_ram(other.param_use_ext_ram), param_aclr_polarity(other.param_aclr_polarity),
      param_port_a_clk_is_sync(other.param_port_a_clk_is_sync),
      param_port_b_clk_is_sync(other.param_port_b_clk_is_sync), param_num_a_states(other.param_num_a_states),
      param_seq_a_rom_mif(other.param_seq_a_rom_mif), param_num_b_states(other.param_num_b_states),
      param_seq_b_rom_mif(other.param_seq_b_rom_mif), tdm_clk(other.tdm_clk), reset(other.reset),
      clk_port_a(other.clk_port_a), clk_port_b(other.clk_port_b), wr_data_a(other.wr_data_a), addr_a(other.addr_a),
      byte_en_a(other.byte_en_a), wr_en_a(other.wr_en_a), addr_b(other.addr_b), read_b(other.read_b),
      ext_ram_rd_data_b_in(other.ext_ram_rd_data_b_in), com_dpram_cs_a(other.com_dpram_cs_a),
      com_dpram_cs_b(other.com_dpram_cs_b), rd_data_b(other.rd_data_b), data_valid_b(other.data_valid_b),
      wr_full(other.wr_full), wr_empty(other.wr_empty), wr_level(other.wr_level), rd_full(other.rd_full),
      rd_empty(other.rd_empty), rd_level(other.rd_level), ext_ram_wr_data_a(other.ext_ram_wr_data_a),
      ext_ram_addr_a(other.ext_ram_addr_a), ext_ram_byte_en_a(other.ext_ram_byte_en_a),
      ext_ram_wr_en_a(other.ext_ram_wr_en_a), ext_ram_rd_data_b_out(other.ext_ram_rd_data_b_out),
      ext_ram_addr_b(other.ext_ram_addr_b)
{
}

// Defaulted here and not in the class, so the code that destroys the many members is compiled
// once, in this file.
TZL_MRV_CSM_CORE::~TZL_MRV_CSM_CORE() = default;

// Makes one element of an array of cores. It goes through the ordinary constructor and not the
// copy constructor, so the element starts from the defaults and not from this object's values. The
// pointer is neither returned nor deleted here: the new core is tied to the parent it is given,
// first through the constructor and then as its array parent.
void TZL_MRV_CSM_CORE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_CSM_CORE *copy = new TZL_MRV_CSM_CORE(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

// The core has no version entry of its own. It reports the controller's, as both belong to the
// same plug-in.
void TZL_MRV_CSM_CORE::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvcsmem_version(versions); }
