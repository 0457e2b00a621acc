// The port shells through which the triangular-inverse stage reaches the
// element memory and the row memories that the inverse's top netlist holds.
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_inv_tri.h"

// Builds two modules made only of wiring: one passes the element memory's read and write signals
// through, the other copies one row address to all the row memories and returns their joined
// outputs. Neither holds a register, so a read takes only the clocks of the sequencer's address
// registers and of the memories.
#define W "WIDTH_EXP+WIDTH_MAN+1"

TZL_MRVFP_MATRIX_INV_SLTI_MATMEM::TZL_MRVFP_MATRIX_INV_SLTI_MATMEM(NBL_GENERATOR *parent, const char *parameters,
                                                                   int count)
    : TZL_MRVFP_MATRIX_INV_MATMEM_PORTS(parent, "mrvfp_matrix_inv_slti_matmem", parameters, count),
      wren(this, "wren"),
      datain(this, "datain", W, ""),
      readadd(this, "readadd", "ADD_WIDTH", ""),
      writeadd(this, "writeadd", "ADD_WIDTH", ""),
      mem2_q(this, "mem2_q", W, ""),
      dataout(this, "dataout", W, ""),
      mem2_data(this, "mem2_data", W, ""),
      mem2_rdaddress(this, "mem2_rdaddress", "ADD_WIDTH", ""),
      mem2_wraddress(this, "mem2_wraddress", "ADD_WIDTH", ""),
      mem2_wren(this, "mem2_wren")
{
    set_instance_basename("mrvfp_matrix_inv_slti_matmem");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    datain.set_default_port_value(0);
    readadd.set_default_port_value(0);
    writeadd.set_default_port_value(0);
    mem2_q.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SLTI_MATMEM::~TZL_MRVFP_MATRIX_INV_SLTI_MATMEM() = default;

// Address, data and strobe leave in the clock they arrive, and mem2_q comes back as dataout. A
// register added here would shift the read data against the sequencer's fixed delay taps, and
// words would land in the wrong slots.
void TZL_MRVFP_MATRIX_INV_SLTI_MATMEM::rtl_body(std::ostream &out)
{
    mem2_data = datain;
    mem2_rdaddress = readadd;
    mem2_wraddress = writeadd;
    mem2_wren = wren;
    dataout = mem2_q;
    dump_hdl(out);
}

TZL_MRVFP_MATRIX_INV_SLTI_MEM::TZL_MRVFP_MATRIX_INV_SLTI_MEM(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_MEM_PORTS(parent, "mrvfp_matrix_inv_slti_mem", parameters, count),
      row_read_address(this, "row_read_address", "ADD_HWIDTH", ""),
      mem1_q(this, "mem1_q", "VECTOR_SIZE", ""),
      vector(this, "vector", "VECTOR_SIZE", ""),
      mem1_rdaddress(this, "mem1_rdaddress", "HADD_SIZE", "")
{
    set_instance_basename("mrvfp_matrix_inv_slti_mem");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    row_read_address.set_default_port_value(0);
    mem1_q.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SLTI_MEM::~TZL_MRVFP_MATRIX_INV_SLTI_MEM() = default;

// Memory r takes bits r*h+h-1 down to r*h, so HADD_SIZE must be at least n*h. With n = 8 and h = 3
// that is 24 bits, and memory 2 gets bits 8 to 6.
void TZL_MRVFP_MATRIX_INV_SLTI_MEM::rtl_body(std::ostream &out)
{
    const int n = DIMENSION.get_value(true);
    const int h = ADD_HWIDTH.get_value(true);
    // Every row memory reads the same row.
    for (int r = 0; r < n; ++r)
        mem1_rdaddress.range(r * h + h - 1, r * h) = row_read_address;
    // The n words already lie side by side, word d from bit d*w upwards, which is how the
    // sequencer slices them.
    vector = mem1_q;
    dump_hdl(out);
}
