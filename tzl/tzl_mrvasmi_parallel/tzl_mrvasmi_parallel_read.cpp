// Serial-flash interface netlist: the read data path (one, two or four
// lines into a byte, the byte to dataout with data_valid), the read address
// counter with its rollover and die crossing, and the end-of-read logic.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvasmi_parallel.h"

namespace {

const char *const READ_SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

}  // namespace

void TZL_MRVASMI_PARALLEL::build_read_path()
{
    NBL_PORT &s = gray_of("stage_cntr").q;
    NBL_WIRE &stage3 = net("stage3_wire"), &stage4 = net("stage4_wire");
    NBL_WIRE &do_fast_read = net("do_fast_read"), &do_read = net("do_read");
    NBL_WIRE &dataout_wire = net("dataout_wire"), &end_one_cyc_pos = net("end_one_cyc_pos");
    NBL_WIRE &end_read_byte = net("end_read_byte");
    NBL_PORT &rd = do_read | do_fast_read;
    bool multi = m_info.use_fast_read && (data_width_is("QUAD") || data_width_is("DUAL"));
    bool quad = m_info.use_fast_read && data_width_is("QUAD");

    // The first bit received ends in bit 7.
    NBL_DFFE &serial = reg_of("read_dout_reg");
    serial.set_dffe_instance_name("read_dout_reg");
    // In this file a gate whose operands both make elements takes its left
    // operand from a statement of its own: a compiler evaluates a gate's
    // operands in an order of its own, and every new element takes the next
    // wire number.
    NBL_PORT &reading = stage4 & (rd | net("do_read_sid"));
    serial.ena = reading | (stage3 & (((net("do_read_stat") | net("do_read_rdid")) | net("do_read_volatile")) |
                                      net("do_read_nonvolatile")));
    serial.d[0] = net("data0out_wire") | dataout_wire[1];
    serial.d.range(7, 1) = serial.q.range(6, 0);

    NBL_WIRE &byte_in = wire("read_data_reg_in_wire", 8);
    if (multi) {
        int lines = quad ? 4 : 2;
        NBL_DFFE &wide = reg(quad ? "read_dout_quad_reg" : "read_dout_dual_reg", 8, true);
        wide.ena = stage4 & do_fast_read;
        wide.d.range(lines - 1, 0) = dataout_wire.range(lines - 1, 0);
        wide.d.range(7, lines) = wide.q.range(7 - lines, 0);
        NBL_MUX21 &m = mux("read_data_mux", 8);
        m.dataa = serial.q;
        m.datab = wide.q;
        m.outputselect = do_fast_read;
        byte_in = m.dataout;
    } else {
        byte_in = serial.q;
    }

    NBL_DFFE &data = reg("read_data_reg", 8, false);
    data.d = byte_in;
    NBL_PORT &read_s1 = rd & s[1];
    data.ena = ((read_s1 & (!s[0])) & end_one_cyc_pos) & end_read_byte;
    dataout = data.q;

    NBL_DFFE &valid = reg("dvalid_reg", 0, false);
    valid.d = end_read_byte & end_one_cyc_pos;
    valid.ena = rd;
    valid.sclr = net("end_op_wire") | net("end_operation");
    NBL_DFFE &valid2 = reg("dvalid_reg2", 0, false);
    valid2.d = valid.q;
    if (quad) {
        NBL_MUX21 &m = mux("data_valid_mux", 0);
        m.dataa = valid2.q;
        m.datab = valid.q;
        m.outputselect = do_fast_read;
        net("data_valid_wire") = m.dataout;
    } else {
        net("data_valid_wire") = valid2.q;
    }
}

void TZL_MRVASMI_PARALLEL::build_read_address()
{
    int w = m_w;
    NBL_PORT &s = gray_of("stage_cntr").q, &g = gray_of("gen_cntr").q;
    NBL_WIRE &do_fast_read = net("do_fast_read"), &do_read = net("do_read");
    NBL_WIRE &end_one_cyc_pos = net("end_one_cyc_pos"), &end_read_byte = net("end_read_byte");
    NBL_WIRE &addr_overdie = net("addr_overdie"), &clr_read_wire2 = net("clr_read_wire2");
    NBL_WIRE &rden_wire = net("rden_wire"), &not_busy = net("not_busy"), &stage4 = net("stage4_wire");
    NBL_PORT &rd = do_read | do_fast_read;
    bool flag_status = m_device.has_flag_status;
    // A read held through the end of what three address bytes reach on a
    // part larger than 16 MiB, or (on the part of two dies) through the die
    // boundary or the device's end in 4-byte mode, is started anew at the
    // address the count has reached: the flash would read on, or wrap
    // within its die, where the count wraps to the start.
    bool restarts = flag_status || m_device.addr_bits > 24;

    if (m_info.use_read_address || restarts) {
        NBL_WIRE &rollover = wire("add_rollover");
        TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(this, "iname=read_add_cntr", 0);
        nbl_assert_check(counter != nullptr, __LINE__, READ_SOURCE);
        counter->lpm_direction = "UP";
        counter->lpm_width = w + 1;
        counter->clock = net("clkin_wire");
        counter->clk_en = ((rden_wire & not_busy) | net("data_valid_wire")) | rollover;
        counter->sload = rden_wire & not_busy;
        // A start beyond a smaller device is read by the flash within it:
        // the count starts there too, so that each byte shows its own
        // address.
        int size_bit = m_device.addr_bits;
        // With three address bytes (before en4b_addr, after ex4b_addr) a
        // device larger than 16 MiB is read, and counted, in its lower part.
        bool three_bytes = m_info.use_en4b_addr && size_bit > 24;
        if (size_bit < w) {
            if (three_bytes) {
                counter->data.range(23, 0) = addr.range(23, 0);
                for (int b = 24; b < size_bit; ++b)
                    counter->data[b] = by_address_mode(addr[b], zero());
            } else {
                counter->data.range(size_bit - 1, 0) = addr.range(size_bit - 1, 0);
            }
            counter->data.range(w - 1, size_bit) = 0;
        } else {
            counter->data.range(w - 1, 0) = addr.range(w - 1, 0);
        }
        // A read strobed at the first idle clock meets the rollover pulse
        // that the end of the read before sends: its start address wins.
        counter->sclr = rollover & (!(rden_wire & not_busy));
        counter->aclr = reset;
        // A device larger than the address reach is read in its lower part:
        // the bits the device row names beyond the counter read as 0, and
        // the address wraps with the counter's low w bits.
        auto count_bit = [&](int bit) -> NBL_PORT & {
            if (bit < w || (bit == w && m_device.addr_bits <= w))
                return counter->q[bit];
            return zero();
        };
        auto addr_bit = [&](int bit) -> NBL_PORT & { return bit < w ? static_cast<NBL_PORT &>(addr[bit]) : zero(); };

        NBL_DFFE &address = reg("read_add_reg", w, true);
        if (m_info.use_fast_read && data_width_is("QUAD") && size_bit < w) {
            // In a quad fast read data_valid comes an edge earlier, so the
            // byte from address 0 is taken while the counter still holds
            // the device size, before the rollover clears it: the address
            // shown is the one within the device, as the flash reads it.
            if (three_bytes) {
                address.d.range(23, 0) = counter->q.range(23, 0);
                for (int b = 24; b < size_bit; ++b)
                    address.d[b] = by_address_mode(counter->q[b], zero());
            } else {
                address.d.range(size_bit - 1, 0) = counter->q.range(size_bit - 1, 0);
            }
            address.d.range(w - 1, size_bit) = 0;
        } else {
            address.d = counter->q.range(w - 1, 0);
        }
        NBL_PORT &byte_end = end_read_byte & end_one_cyc_pos;
        address.ena = byte_end & (!net("end_operation"));
        if (m_info.use_read_address)
            read_address.range(w - 1, 0) = address.q;
        NBL_DFFE &rolled = reg("add_rollover_reg", 0, true);
        // The count wraps at the device's end, or at 16 MiB where three
        // address bytes are all the module sends.
        int end_bit = m_device.addr_bits < w ? m_device.addr_bits : w;
        if (three_bytes) {
            NBL_PORT &device_end = counter->q[end_bit];
            rolled.d = by_address_mode(device_end, counter->q[24]) | clr_read_wire2;
        } else {
            rolled.d = counter->q[end_bit] | clr_read_wire2;
        }
        rollover = rolled.q;

        if (restarts) {
            NBL_WIRE &die_diff = wire("addr_die_diff");
            NBL_DFFE &die_diff_reg = reg("addr_die_diff_reg", 0, false);
            die_diff_reg.ena = (not_busy | clr_read_wire2) | rollover;
            // A read strobed at the first idle clock meets the clear pulses
            // that the end of the operation before sends: its start die wins.
            NBL_PORT &cleared = clr_read_wire2 | rollover;
            die_diff_reg.sclr = cleared & (!(rden_wire & not_busy));
            NBL_DFFE &overdie_delay = reg("addr_overdie_delay_reg", 0, false);
            overdie_delay.d = addr_overdie;
            net("addr_overdie_pos") = overdie_delay.q;
            NBL_DFFE &overdie_reg = reg("addr_overdie_reg", 0, false);
            overdie_reg.d = net("addr_overdie_pos");
            overdie_reg.ena = ((!net("do_addr_overdie")) | rollover) | clr_read_wire2;
            overdie_reg.sclr = rollover | clr_read_wire2;
            net("do_addr_overdie") = overdie_reg.q;
            net("addr_reg_overdie") = counter->q.range(w - 1, 0);
            // Where the read starts anew: with four address bytes, at the
            // die boundary (from the lower die) and at the device's end;
            // with three, at 16 MiB on a larger part.
            NBL_PORT *four_end = nullptr;
            if (m_device.name == "KFDN512" && w == 32) {
                die_diff_reg.d = addr_bit(25);
                die_diff = !(count_bit(25) & die_diff_reg.q);
                NBL_PORT &bit25 = die_diff & count_bit(25);
                four_end = &(bit25 | count_bit(26));
            } else {
                die_diff = 0;
            }
            NBL_PORT *end = four_end;
            if (m_device.addr_bits > 24) {
                NBL_PORT &three_end = counter->q[24];
                if (w == 24)
                    end = &three_end;
                else
                    end = &by_address_mode(four_end ? *four_end : zero(), three_end);
            }
            if (end) {
                NBL_PORT &reading = rden_wire & rd;
                NBL_PORT &crossing = reading & *end;
                NBL_PORT &crossing_now = crossing & stage4;
                addr_overdie = crossing_now & (!net("do_addr_overdie"));
            } else {
                addr_overdie = 0;
            }
        }
    }
    if (!restarts) {
        addr_overdie = 0;
        net("addr_overdie_pos") = 0;
        net("addr_reg_overdie") = 0;
        net("do_addr_overdie") = 0;
    }

    NBL_WIRE &clr_endrbyte = wire("clr_endrbyte_wire");
    bool one_line = data_width_is("STANDARD") || !m_info.use_fast_read;
    bool quad = data_width_is("QUAD");
    NBL_PORT &read_g2 = rd & (!g[2]);
    NBL_PORT &read_g1 = read_g2 & g[1];
    NBL_PORT &normal_clear = (read_g1 & g[0]) | clr_read_wire2;
    // The last clock of a byte on two or four lines.
    auto x1 = [&]() -> NBL_PORT & { return quad ? !g[1] : static_cast<NBL_PORT &>(g[1]); };
    auto x0 = [&]() -> NBL_PORT & { return quad ? !g[0] : static_cast<NBL_PORT &>(g[0]); };
    if (one_line) {
        clr_endrbyte = normal_clear;
    } else {
        NBL_MUX21 &m = mux("clr_endrbyte_wire_in", 0);
        m.dataa = normal_clear;
        NBL_PORT &fast_end = do_fast_read & net("end_fast_read");
        NBL_PORT &fast_g2 = fast_end & (!g[2]);
        NBL_PORT &fast_g1 = fast_g2 & x1();
        m.datab = (fast_g1 & x0()) | clr_read_wire2;
        m.outputselect = do_fast_read;
        clr_endrbyte = m.dataout;
    }
    NBL_DFFE &end_byte = reg("end_rbyte_reg", 0, false);
    NBL_PORT &read_s1 = rd & s[1];
    end_byte.d = read_s1 & (!s[0]);
    // The count 5 of gen_cntr (g2 & !g1 & g0).
    auto count5 = [&]() -> NBL_PORT & {
        NBL_PORT &g2 = g[2];
        NBL_PORT &high = g2 & (!g[1]);
        return high & g[0];
    };
    if (one_line) {
        end_byte.ena = count5() | clr_endrbyte;
    } else {
        NBL_MUX21 &m = mux("end_rbyte_ena_wire", 0);
        m.dataa = count5();
        NBL_PORT &g2_clear = !g[2];
        NBL_PORT &high = g2_clear & x1();
        m.datab = high & x0();
        m.outputselect = do_fast_read;
        end_byte.ena = (m.dataout | clr_endrbyte) | addr_overdie;
    }
    end_byte.sclr = clr_endrbyte | addr_overdie;
    end_read_byte = end_byte.q & (!addr_overdie);

    NBL_DFFE &end_read = reg("end_read_reg", 0, true);
    end_read.d = (((!rden_wire) & rd) & net("data_valid_wire")) & end_read_byte;
    net("end_read") = end_read.q;
    net("end_fast_read") = end_read.q;

    NBL_DFFE &clr_read = reg("clr_read_reg", 0, true);
    clr_read.d = (net("do_read_sid") | net("do_sec_prot")) | net("end_operation");
    net("clr_read_wire") = clr_read.q;
    NBL_DFFE &clr_read2 = reg("clr_read_reg2", 0, false);
    clr_read2.d = clr_read.q;
    clr_read_wire2 = clr_read2.q;
}
