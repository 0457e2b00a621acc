// Shared-memory and FIFO controller: a front for the library entity
// "mrv_csm_core". The generator offers the core's settings as scalar
// parameters (one per element of the core's per-port arrays), writes the
// two VHDL support packages the core relies on, and instantiates the core
// once with every setting passed on and its ports paired with its own.
#ifndef TZL_MRVCSMEM_H
#define TZL_MRVCSMEM_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_param_array.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVCSMEM_BUILD_STAMP "2017:12:04:11:07:55:PN"

extern "C" void get_tzl_mrvcsmem_version(NBL_VERSION_MAP &versions);

// The topologies the core offers.
#define TZL_MRVCSMEM_TOPOLOGIES                                                                                     \
    "FIFO_AND_UNIDPRAM_MODE|UNIDPRAM_COMMON_BUS_MODE_1_TO_N|UNIDPRAM_COMMON_BUS_MODE_N_TO_1|FIFO_COMMON_CLOCK_MODE_" \
    "1_TO_N|FIFO_COMMON_CLOCK_MODE_N_TO_1"

// The library entity "mrv_csm_core": a primitive whose instance carries the
// generics and port map; its behaviour is never generated.
class TZL_MRV_CSM_CORE : public NBL_GENERATOR {
public:
    TZL_MRV_CSM_CORE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRV_CSM_CORE(const TZL_MRV_CSM_CORE &other);
    ~TZL_MRV_CSM_CORE() override;

    TZL_MRV_CSM_CORE &operator[](int index)
    {
        return static_cast<TZL_MRV_CSM_CORE &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    // Parameters, in this order.
    NBL_PARAMETER_STRING param_topology;
    NBL_PARAMETER_INTEGER param_num_a_ports;
    NBL_PARAMETER_INTEGER param_num_b_ports;
    NBL_PARAMETER_INTEGER_ARRAY param_a_port_type;
    NBL_PARAMETER_INTEGER_ARRAY param_b_port_type;
    NBL_PARAMETER_INTEGER param_aggr_wr_data_a_width;
    NBL_PARAMETER_INTEGER_ARRAY param_wr_data_a_port_start;
    NBL_PARAMETER_INTEGER_ARRAY param_wr_data_a_port_end;
    NBL_PARAMETER_INTEGER param_aggr_rd_data_b_width;
    NBL_PARAMETER_INTEGER_ARRAY param_rd_data_b_port_start;
    NBL_PARAMETER_INTEGER_ARRAY param_rd_data_b_port_end;
    NBL_PARAMETER_INTEGER param_aggr_addr_a_width;
    NBL_PARAMETER_INTEGER_ARRAY param_addr_a_port_start;
    NBL_PARAMETER_INTEGER_ARRAY param_addr_a_port_end;
    NBL_PARAMETER_INTEGER param_aggr_addr_b_width;
    NBL_PARAMETER_INTEGER_ARRAY param_addr_b_port_start;
    NBL_PARAMETER_INTEGER_ARRAY param_addr_b_port_end;
    NBL_PARAMETER_INTEGER param_aggr_wr_fifo_level_width;
    NBL_PARAMETER_INTEGER_ARRAY param_wr_fifo_level_start;
    NBL_PARAMETER_INTEGER_ARRAY param_wr_fifo_level_end;
    NBL_PARAMETER_INTEGER param_aggr_rd_fifo_level_width;
    NBL_PARAMETER_INTEGER_ARRAY param_rd_fifo_level_start;
    NBL_PARAMETER_INTEGER_ARRAY param_rd_fifo_level_end;
    NBL_PARAMETER_INTEGER_ARRAY param_rd_fifo_lookahead;
    NBL_PARAMETER_INTEGER param_aggr_byte_en_a_width;
    NBL_PARAMETER_INTEGER_ARRAY param_byte_en_a_port_start;
    NBL_PARAMETER_INTEGER_ARRAY param_byte_en_a_port_end;
    NBL_PARAMETER_INTEGER param_port_a_ram_wr_data_width;
    NBL_PARAMETER_INTEGER param_port_a_ram_addr_width;
    NBL_PARAMETER_INTEGER param_port_a_ram_byte_en_width;
    NBL_PARAMETER_INTEGER param_port_b_ram_rd_data_width;
    NBL_PARAMETER_INTEGER param_port_b_ram_addr_width;
    NBL_PARAMETER_INTEGER param_byte_size;
    NBL_PARAMETER_STRING param_ram_block_type;
    NBL_PARAMETER_STRING param_intended_device_family;
    NBL_PARAMETER_INTEGER_ARRAY param_port_a_port_addr_offset;
    NBL_PARAMETER_INTEGER_ARRAY param_port_b_port_addr_offset;
    NBL_PARAMETER_INTEGER_ARRAY param_rd_latency;
    NBL_PARAMETER_INTEGER_ARRAY param_use_common_dp_output_reg;
    NBL_PARAMETER_INTEGER param_use_ext_ram;
    NBL_PARAMETER_INTEGER param_aclr_polarity;
    NBL_PARAMETER_INTEGER_ARRAY param_port_a_clk_is_sync;
    NBL_PARAMETER_INTEGER_ARRAY param_port_b_clk_is_sync;
    NBL_PARAMETER_INTEGER param_num_a_states;
    NBL_PARAMETER_STRING param_seq_a_rom_mif;
    NBL_PARAMETER_INTEGER param_num_b_states;
    NBL_PARAMETER_STRING param_seq_b_rom_mif;

    // Ports, in this order.
    NBL_PORT_INPUT tdm_clk;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT clk_port_a;
    NBL_PORT_INPUT clk_port_b;
    NBL_PORT_INPUT wr_data_a;
    NBL_PORT_INPUT addr_a;
    NBL_PORT_INPUT byte_en_a;
    NBL_PORT_INPUT wr_en_a;
    NBL_PORT_INPUT addr_b;
    NBL_PORT_INPUT read_b;
    NBL_PORT_INPUT ext_ram_rd_data_b_in;
    NBL_PORT_INPUT com_dpram_cs_a;
    NBL_PORT_INPUT com_dpram_cs_b;
    NBL_PORT_OUTPUT rd_data_b;
    NBL_PORT_OUTPUT data_valid_b;
    NBL_PORT_OUTPUT wr_full;
    NBL_PORT_OUTPUT wr_empty;
    NBL_PORT_OUTPUT wr_level;
    NBL_PORT_OUTPUT rd_full;
    NBL_PORT_OUTPUT rd_empty;
    NBL_PORT_OUTPUT rd_level;
    NBL_PORT_OUTPUT ext_ram_wr_data_a;
    NBL_PORT_OUTPUT ext_ram_addr_a;
    NBL_PORT_OUTPUT ext_ram_byte_en_a;
    NBL_PORT_OUTPUT ext_ram_wr_en_a;
    NBL_PORT_OUTPUT ext_ram_rd_data_b_out;
    NBL_PORT_OUTPUT ext_ram_addr_b;

private:
    TZL_MRV_CSM_CORE &operator=(const TZL_MRV_CSM_CORE &) = delete;
    void finish_construction();
};

class TZL_MRVCSMEM : public NBL_GENERATOR {
public:
    TZL_MRVCSMEM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVCSMEM(const TZL_MRVCSMEM &other);
    ~TZL_MRVCSMEM() override;

    TZL_MRVCSMEM &operator[](int index) { return static_cast<TZL_MRVCSMEM &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}
    void rtl_body(std::ostream &out) override;

    // Entries per core array, and the core arrays with the patterns of the
    // per-port parameters that fill them (null-terminated).
    static const int PORT_ENTRIES = 256;
    struct PORT_ARRAY {
        const char *array;
        const char *pattern;
    };
    static const PORT_ARRAY PORT_ARRAYS[];
    // The name of entry i of a pattern.
    static std::string per_port_name(const char *pattern, int index);

    // The text of the two support packages for n ports (the larger count of
    // the two sides), each line behind `prefix`.
    static void write_packages(std::ostream &out, int n, const std::string &prefix);

    // The widest bus the controller declares.
    static const int MAX_WIDTH = 65536;

    // Parameters, in this order.
    NBL_PARAMETER_STRING param_topology;
    NBL_PARAMETER_INTEGER param_num_a_ports;
    NBL_PARAMETER_INTEGER param_num_b_ports;
    NBL_PARAMETER_INTEGER param_aggr_wr_data_a_width;
    NBL_PARAMETER_INTEGER param_aggr_rd_data_b_width;
    NBL_PARAMETER_INTEGER param_aggr_addr_a_width;
    NBL_PARAMETER_INTEGER param_aggr_addr_b_width;
    NBL_PARAMETER_INTEGER param_aclr_polarity;
    NBL_PARAMETER_INTEGER param_aggr_wr_fifo_level_width;
    NBL_PARAMETER_INTEGER param_aggr_rd_fifo_level_width;
    NBL_PARAMETER_INTEGER param_aggr_byte_en_a_width;
    NBL_PARAMETER_INTEGER param_port_a_ram_wr_data_width;
    NBL_PARAMETER_INTEGER param_port_a_ram_addr_width;
    NBL_PARAMETER_INTEGER param_port_a_ram_byte_en_width;
    NBL_PARAMETER_INTEGER param_port_b_ram_rd_data_width;
    NBL_PARAMETER_INTEGER param_port_b_ram_addr_width;
    NBL_PARAMETER_INTEGER param_use_ext_ram;
    NBL_PARAMETER_INTEGER param_byte_size;
    NBL_PARAMETER_STRING param_ram_block_type;
    NBL_PARAMETER_STRING param_intended_device_family;
    NBL_PARAMETER_INTEGER param_num_a_seq_states;
    NBL_PARAMETER_INTEGER param_num_b_seq_states;
    NBL_PARAMETER_STRING param_seq_a_rom_mif;
    NBL_PARAMETER_STRING param_seq_b_rom_mif;

    // Ports, in this order.
    NBL_PORT_INPUT tdm_clk;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_port_a;
    NBL_PORT_INPUT clk_port_b;
    NBL_PORT_INPUT wr_data_a;
    NBL_PORT_INPUT addr_a;
    NBL_PORT_INPUT byte_en_a;
    NBL_PORT_INPUT wr_en_a;
    NBL_PORT_INPUT addr_b;
    NBL_PORT_INPUT read_b;
    NBL_PORT_INPUT ram_rd_data_b_in;
    NBL_PORT_INPUT com_dpram_cs_a;
    NBL_PORT_INPUT com_dpram_cs_b;
    NBL_PORT_OUTPUT rd_data_b;
    NBL_PORT_OUTPUT data_valid_b;
    NBL_PORT_OUTPUT wr_full;
    NBL_PORT_OUTPUT wr_empty;
    NBL_PORT_OUTPUT wr_level;
    NBL_PORT_OUTPUT rd_full;
    NBL_PORT_OUTPUT rd_empty;
    NBL_PORT_OUTPUT rd_level;
    NBL_PORT_OUTPUT ram_wr_data_a;
    NBL_PORT_OUTPUT ram_addr_a;
    NBL_PORT_OUTPUT ram_byte_en_a;
    NBL_PORT_OUTPUT ram_wr_en_a;
    NBL_PORT_OUTPUT ram_rd_data_b_out;
    NBL_PORT_OUTPUT ram_addr_b;

private:
    TZL_MRVCSMEM &operator=(const TZL_MRVCSMEM &) = delete;
    void create_per_port_parameters();
    // Refuses port counts and widths that overflow or run away; false when
    // one was refused.
    bool passes_range_check();

    // The per-port parameters, owned here.
    std::vector<std::unique_ptr<NBL_PARAMETER_INTEGER>> m_per_port;
};

#endif
