// Serial-flash interface netlist: the serial lines (through the family's
// active-serial block or the module's own asmi_ ports), the merge of every
// block's serial output onto them, and the address shift path.
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_korvelii.h"
#include "tzl_korvelv.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_mrvasmi_parallel.h"
#include "tzl_pendra.h"
#include "tzl_pendraii.h"
#include "tzl_quillov.h"
#include "tzl_semblor.h"

namespace {

// Names the module rather than this file and has no extension, so the line number passed with it
// to nbl_assert_check has to be matched to the right source by hand.
const char *const LINES_SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

}  // namespace

// Connects the shared serial wires to the family's cell or to the asmi_ ports. It looks up
// clkin_wire, the stage wires and the do_ wires through net(), so build_top_level, build_decode
// and build_sequencing_wires have to run before it. sdoin_wire and datain_wire are created and
// used as sources here, but build_serial_output_merge gives them their drivers afterwards.
void TZL_MRVASMI_PARALLEL::build_data_lines()
{
    bool four_lines = device_family_check();
    bool dual_quad = m_device.supports_dual_quad;
    NBL_WIRE &oe_wire = wire("oe_wire");
    NBL_WIRE &data0out = wire("data0out_wire");
    NBL_WIRE &sdoin = wire("sdoin_wire");
    NBL_WIRE &dataout_wire = wire("dataout_wire", 4);
    NBL_WIRE &datain_wire = wire("datain_wire", 4);
    NBL_WIRE &inout = wire("inout_wire", 2);
    NBL_WIRE &stage3 = net("stage3_wire"), &stage4 = net("stage4_wire");
    NBL_WIRE &do_fast_read = net("do_fast_read");

    // 0 while the flash drives the lines. In this file a gate whose operands
    // both make elements takes its left operand from a statement of its own:
    // a compiler evaluates a gate's operands in an order of its own, and
    // every new element takes the next wire number.
    // Where the flash answers on lines the module drives otherwise, the
    // silicon id (in stage 4) and the identification read (whose last
    // stage runs on until the chip select rises) leave them too.
    bool shared_lines = four_lines && dual_quad && !data_width_is("STANDARD");
    // A pointer, because the optional terms below extend the OR one gate at a time; an option that
    // is off adds no gate and so takes no wire number.
    NBL_PORT *reads = &(net("do_read") | do_fast_read);
    if (shared_lines && m_info.use_read_sid)
        reads = &(*reads | net("do_read_sid"));
    if (shared_lines && m_info.use_read_rdid)
        reads = &(*reads | net("do_read_rdid"));
    NBL_PORT &reading = stage4 & *reads;
    inout[0] = !(reading | (stage3 & (((net("do_read_stat") | net("do_read_rdid")) | net("do_read_nonvolatile")) |
                                      net("do_read_volatile"))));
    inout[1] = !(stage4 & do_fast_read);

    // Stays null when four_lines is false. The four-line lambda dereferences it without a test, so
    // a family sent there must also pass device_family_check().
    NBL_WIRE *dataoe = nullptr;
    if (four_lines) {
        // The 20nm families have a three-bit chip select. The port is widened before anything is
        // connected to it, and scein_wire takes the same width; a width of 0 makes a single-bit
        // wire.
        bool semblor = device_family_check_20nm();
        if (semblor)
            asmi_scein.set_width_safe(3, true);
        wire("scein_wire", semblor ? 3 : 0);
        dataoe = &wire("dataoe_wire", 4);
        if (dual_quad) {
            // With dual or quad support the flash's answer comes back on dataout_wire, so
            // data0out_wire is tied off and still has a driver.
            data0out = 0;
            if (data_width_is("STANDARD")) {
                (*dataoe)[0] = 1;
                (*dataoe)[1] = 0;
            } else {
                (*dataoe)[0] = inout[0];
                (*dataoe)[1] = inout[0];
            }
            if (data_width_is("QUAD")) {
                (*dataoe)[2] = inout[1];
                (*dataoe)[3] = inout[1];
            } else {
                (*dataoe)[2] = 1;
                (*dataoe)[3] = 1;
            }
        } else {
            dataout_wire.range(3, 0) = 0;
            (*dataoe)[0] = 1;
            (*dataoe)[1] = 0;
            (*dataoe)[2] = 1;
            (*dataoe)[3] = 1;
        }
    } else {
        wire("scein_wire");
        dataout_wire.range(3, 0) = 0;
    }

    NBL_WIRE &clkin_wire = net("clkin_wire"), &scein = net("scein_wire");
    if (m_info.use_asmiblock) {
        NBL_DEVICE_INFO family(this);
        // Written against the base class, so that the different one-line cells share one set of
        // connections.
        auto one_line = [&](TZL_ASMI_ATOM_ONE_LINE *atom) {
            nbl_assert_check(atom != nullptr, __LINE__, LINES_SOURCE);
            atom->dclkin = clkin_wire;
            atom->scein = scein;
            atom->oe = oe_wire;
            // The merge puts the serial output on one of these wires and ties the other to 0, so
            // the OR passes the one in use without a test of dual_quad.
            atom->sdoin = sdoin | datain_wire[0];
            data0out = atom->data0out;
        };
        auto four = [&](TZL_ASMI_ATOM_FOUR_LINES *atom) {
            nbl_assert_check(atom != nullptr, __LINE__, LINES_SOURCE);
            atom->dclkin = clkin_wire;
            atom->scein = scein;
            atom->oe = oe_wire;
            if (dual_quad) {
                atom->datain = datain_wire;
                dataout_wire = atom->dataout;
            } else {
                // Line 1 is the flash's output here and its enable is 0;
                // it is tied to 0 as the module's own asmi_sdoin[1] is, so
                // that every bit of the cell's input has a driver.
                atom->datain[0] = sdoin;
                atom->datain[1] = 0;
                data0out = atom->dataout[1];
                atom->datain.range(3, 2) = 3;
            }
            atom->dataoe = *dataoe;
        };
        // The family selects both the cell class and the lambda that fits its number of data
        // lines. The cast gives the two arms of the conditional a common pointer type.
        if (family.family_pendra())
            one_line(new TZL_PENDRA_ASMIBLOCK(this, nullptr, 0));
        else if (family.family_pendraii())
            one_line(new TZL_PENDRAII_ASMIBLOCK(this, nullptr, 0));
        else if (device_family_check_28nm())
            four(family.family_korvelv() ? static_cast<TZL_ASMI_ATOM_FOUR_LINES *>(new TZL_KORVELV_ASMIBLOCK(this))
                                         : new TZL_QUILLOV_ASMIBLOCK(this));
        else if (device_family_check_20nm())
            four(new TZL_SEMBLOR_ASMIBLOCK(this, nullptr, 0));
        else if (family.family_brellin())
            one_line(new TZL_KORVELII_ASMIBLOCK(this, nullptr, 0));
    } else {
        asmi_dclk = clkin_wire;
        asmi_scein = scein;
        if (four_lines) {
            wire("dataout_temp", 4);
            asmi_dataoe.range(3, 0) = dataoe->range(3, 0);
            if (dual_quad) {
                asmi_sdoin.range(3, 0) = datain_wire.range(3, 0);
                dataout_wire.range(3, 0) = asmi_dataout.range(3, 0);
            } else {
                asmi_sdoin[0] = sdoin;
                data0out = asmi_dataout[1];
                asmi_sdoin[1] = 0;
                asmi_sdoin[2] = 1;
                asmi_sdoin[3] = 1;
            }
        } else {
            // With one data line the three data ports become single-bit before the plain
            // assignments below connect them.
            asmi_dataout.set_width_safe(0, true);
            asmi_sdoin.set_width_safe(0, true);
            asmi_dataoe.set_width_safe(0, true);
            asmi_dataoe = oe_wire;
            data0out = asmi_dataout;
            // Follows the merge: with dual_quad the serial output is on datain_wire[0] and
            // sdoin_wire is tied to 0, otherwise the other way round.
            if (dual_quad)
                asmi_sdoin = datain_wire[0];
            else
                asmi_sdoin = sdoin;
        }
    }
}

// Creates the wires on which the serial blocks offer their output. It needs do_polling from
// build_decode and the start_ wires from build_sequencing_wires, and must itself run before the
// merge and build_address_path, which look up the memadd_ wires.
void TZL_MRVASMI_PARALLEL::build_serial_output_wires()
{
    for (const char *name : {"rsid_sdoin", "memadd_sdoin", "secprot_sdoin", "write_sdoin", "freadwrv_sdoin",
                             "do_write_polling", "do_sprot_polling", "do_freadwrv_polling", "rdid_sdoin"})
        wire(name);
    wire("memadd_datain", 4);
    wire("write_datain", 4);
    net("do_polling") = (net("do_write_polling") | net("do_sprot_polling")) | net("do_freadwrv_polling");
    net("start_poll") = (net("start_wrpoll") | net("start_sppoll")) | net("start_frpoll");
}

void TZL_MRVASMI_PARALLEL::build_serial_output_merge()
{
    wire("do_memadd");
    // The opcode leaves from bit 7 of its register; the gate with shift_opdata keeps op at 0 the
    // rest of the time, as the OR needs.
    NBL_PORT &op = net("shift_opdata") & reg_of("asmi_opcode_reg").q[7];
    NBL_WIRE &datain = net("datain_wire"), &memadd = net("memadd_datain"), &write_lines = net("write_datain");
    if (m_device.supports_dual_quad && data_width_is("STANDARD")) {
        datain[0] = ((((op | net("rsid_sdoin")) | net("memadd_sdoin")) | net("write_sdoin")) | net("secprot_sdoin")) |
                    net("freadwrv_sdoin");
        datain[1] = 0;
        datain[2] = 1;
        datain[3] = 1;
        net("sdoin_wire") = 0;
    } else if (m_device.supports_dual_quad) {
        {
            NBL_PORT &opcode_sid = op | net("rsid_sdoin");
            NBL_PORT &with_address = opcode_sid | memadd[0];
            datain[0] = ((with_address | write_lines[0]) | net("secprot_sdoin")) | net("freadwrv_sdoin");
        }
        NBL_PORT &address1 = memadd[1];
        datain[1] = address1 | write_lines[1];
        if (data_width_is("DUAL")) {
            NBL_PORT &address2 = memadd[2];
            datain[2] = address2 & write_lines[2];
            NBL_PORT &address3 = memadd[3];
            datain[3] = address3 & write_lines[3];
        } else {
            // Lines 2 and 3 go low through the mode and dummy bytes of a
            // quad fast read.
            NBL_PORT &s = gray_of("stage_cntr").q, &a = gray_of("addbyte_cntr").q;
            NBL_WIRE &do_fast_read = net("do_fast_read");
            for (int k = 2; k <= 3; ++k) {
                // fast_a2 is 1 in a fast read while stage_cntr reads 11 and bit 2 of addbyte_cntr
                // is set, which with three address bytes means that the address has gone out.
                NBL_PORT &fast_s1 = do_fast_read & s[1];
                NBL_PORT &fast_s0 = fast_s1 & s[0];
                NBL_PORT &fast_a2 = fast_s0 & a[2];
                NBL_PORT *q = nullptr;
                if (m_info.use_en4b_addr) {
                    NBL_PORT &a1 = a[1];
                    // The four-byte mode has one more address byte to send, so the counter value
                    // 110 is left out. At a = 110 the three-byte term !fast_a2 is 0 and pulls the
                    // line low, while this term is 1 and lets the address through; at a = 111 both
                    // are 0.
                    NBL_PORT &four = !(fast_a2 & (!(a1 & (!a[0]))));
                    q = &by_address_mode(four, !fast_a2);
                } else {
                    q = &!fast_a2;
                }
                NBL_PORT &address = memadd[k];
                // q can only pull the line low; while it is 1 the address and write data decide.
                datain[k] = (address & write_lines[k]) & *q;
            }
        }
        net("sdoin_wire") = 0;
    } else {
        NBL_WIRE &to_sdoin = wire("to_sdoin_wire");
        to_sdoin = ((((op | net("rsid_sdoin")) | net("memadd_sdoin")) | net("write_sdoin")) | net("secprot_sdoin")) |
                   net("freadwrv_sdoin");
        // A module without dual or quad support sends everything on sdoin_wire, and datain_wire is
        // tied to 0 so that the OR at the one-line cell is not disturbed.
        net("sdoin_wire") = to_sdoin;
        datain.range(3, 0) = 0;
    }
    // Clocked on the falling edge, so not_busy follows busy_wire half a clock late. At the rising
    // edge that captures a strobe it is therefore still 1, and the address is loaded at that same
    // edge. Reset clears it, so nothing loads until the first falling edge with busy low.
    NBL_DFFE &idle = reg("busy_det_reg", 0, true);
    idle.d = !net("busy_wire");
    wire("not_busy") = idle.q;
}

// Loads the address while idle, shifts it out from the top during stage 3 and reloads it from
// addr_reg_overdie when addr_overdie asks. The shift registers run on the rising edge and the
// output registers on the falling edge, so a bit is steady around the next rising edge. The result
// goes to memadd_sdoin or memadd_datain for build_serial_output_merge.
void TZL_MRVASMI_PARALLEL::build_address_path()
{
    const PARAM_INFO &i = m_info;
    int w = m_w;
    NBL_PORT &s = gray_of("stage_cntr").q;
    NBL_WIRE &not_busy = net("not_busy"), &stage3 = net("stage3_wire"), &overdie = net("addr_overdie");
    NBL_WIRE &overdie_addr = net("addr_reg_overdie");
    NBL_WIRE &do_read = net("do_read"), &do_fast_read = net("do_fast_read"), &do_write = net("do_write");
    NBL_WIRE &do_sec_erase = net("do_sec_erase"), &do_die_erase = net("do_die_erase"), &do_memadd = net("do_memadd");
    bool fr_gated = i.use_fast_read && m_device.supports_dual_quad;

    // Not tied to a particular command: where wren_wire is constant 1, the address is simply taken
    // again at every idle clock.
    NBL_PORT &load = ((net("rden_wire") | net("wren_wire")) & not_busy);
    NBL_PORT &die = net("stage4_wire") & overdie;
    // end_ophdly stops the shifting of a fast read in modules with dual or quad support.
    NBL_PORT &fr = fr_gated ? (do_fast_read & (!net("end_ophdly"))) : static_cast<NBL_PORT &>(do_fast_read);

    NBL_DFFE &addr_reg = reg("addr_reg", w, false);
    {
        NBL_PORT &loaded = not_busy & addr.range(w - 1, 1);
        NBL_PORT &shifted = loaded | (stage3 & addr_reg.q.range(w - 2, 0));
        // Three sources are ORed, so not_busy, stage3 and overdie must not overlap. The shift is
        // one place towards the top: with w = 24, address 0x800001 sends its 1 from bit 23 and
        // then becomes 0x000002.
        addr_reg.d.range(w - 1, 1) = shifted | (overdie & overdie_addr.range(w - 1, 1));
        NBL_PORT &loaded0 = not_busy & addr[0];
        // Bit 0 has no lower neighbour, so zeros follow the address in.
        addr_reg.d[0] = loaded0 | (overdie & overdie_addr[0]);
    }
    // Dropping do_read loses nothing, since build_decode ties it to 0 whenever use_fast_read is
    // set.
    NBL_PORT &r = fr_gated ? fr : (do_read | do_fast_read);
    NBL_PORT &load_or_die = load | die;
    // A write or erase shifts only under do_memadd; without that term its other phases would use
    // up the address before its turn.
    addr_reg.ena = load_or_die | (stage3 & ((((do_write | do_sec_erase) | do_die_erase) & do_memadd) | r));

    NBL_WIRE &clr_msb = wire("clr_addmsb_wire");
    {
        NBL_PORT &s1 = s[1];
        NBL_PORT &stage_read = s1 & (!s[0]);
        // First of three reasons to clear the output registers: the end of the address cycle, with
        // stage_cntr at 10. The others are clr_write_wire2 while no read is on, and the end of an
        // erase's own operation, as opposed to its write enable or status read.
        NBL_PORT &address_end = (stage_read & net("end_add_cycle")) & net("end_one_cyc_pos");
        NBL_PORT &not_read = !do_read;
        NBL_PORT &no_reads = not_read & (!do_fast_read);
        NBL_PORT &ends = address_end | (no_reads & net("clr_write_wire2"));
        NBL_PORT &erasing = do_sec_erase | do_die_erase;
        NBL_PORT &erasing_no_wren = erasing & (!net("do_wren"));
        NBL_PORT &erasing_no_stat = erasing_no_wren & (!net("do_read_stat"));
        clr_msb = ends | (erasing_no_stat & net("end_operation"));
    }
    NBL_DFFE &msb = reg("add_msb_reg", 0, true);
    // With three address bytes the address goes out from bit 23.
    if (i.use_en4b_addr) {
        NBL_PORT &top_bit = addr_reg.q[w - 1];
        msb.d = by_address_mode(top_bit, addr_reg.q[23]);
    } else {
        msb.d = addr_reg.q[w - 1];
    }
    {
        NBL_PORT &addressed = (((do_read | do_fast_read) | do_write) | do_sec_erase) | do_die_erase;
        NBL_PORT &writes = (do_write | do_sec_erase) | do_die_erase;
        // Marks the phases of a write or erase that carry no address; msb keeps its value through
        // them.
        NBL_PORT &written = writes & (!do_memadd);
        NBL_PORT &shifting = addressed & (!written);
        NBL_PORT &shifting_s1 = shifting & s[1];
        // clr_msb is part of the enable as well as the synchronous clear, so that the register is
        // clocked when the clear is due outside the shifting state.
        msb.ena = (shifting_s1 & s[0]) | clr_msb;
    }
    msb.sclr = clr_msb;

    NBL_WIRE &memadd_datain = net("memadd_datain");
    bool multi_line = i.use_fast_read || i.use_write;
    // The two- or four-bit-a-clock address: its register shifts lines
    // places a clock and its top bits go out on the falling edge.
    auto multi = [&](const char *reg_name, const char *msb_name, int lines) -> NBL_DFFE & {
        NBL_DFFE &wide = reg(reg_name, w, false);
        {
            NBL_PORT &loaded = not_busy & addr.range(1, 0);
            wide.d.range(1, 0) = loaded | (overdie & overdie_addr.range(1, 0));
        }
        if (lines == 4) {
            NBL_PORT &loaded = not_busy & addr.range(3, 2);
            NBL_PORT &held = loaded | stage3;
            wide.d.range(3, 2) = held | (overdie & overdie_addr.range(3, 2));
        }
        for (int b = lines; b < w; ++b) {
            NBL_PORT &loaded = not_busy & addr[b];
            // With lines = 4, bit 4 takes q[0] and bit 7 takes q[3], so a whole group of four
            // moves up at each clock.
            NBL_PORT &shifted = loaded | (stage3 & wide.q[b - lines]);
            wide.d[b] = shifted | (overdie & overdie_addr[b]);
        }
        NBL_PORT &load_or_die = load | die;
        // Erases are absent here: their address goes out one bit a clock through addr_reg.
        wide.ena = load_or_die | (stage3 & ((do_write & do_memadd) | fr));
        NBL_DFFE &top = reg(msb_name, lines, true);
        if (m_info.use_en4b_addr) {
            for (int b = 0; b < lines; ++b) {
                NBL_PORT &four = wide.q[w - lines + b];
                // Picks the top group of the address length in use. With w = 32 and lines = 4, b =
                // 0 chooses between q[28] and q[20], and b = 3 between q[31] and q[23].
                top.d[b] = by_address_mode(four, wide.q[24 - lines + b]);
            }
        } else {
            top.d.range(lines - 1, 0) = wide.q.range(w - 1, w - lines);
        }
        NBL_PORT &shifting_ops = do_fast_read | do_write;
        NBL_PORT &shifting = shifting_ops & (!(do_write & (!do_memadd)));
        NBL_PORT &shifting_s1 = shifting & s[1];
        top.ena = (shifting_s1 & s[0]) | clr_msb;
        top.sclr = clr_msb;
        return top;
    };
    if (data_width_is("QUAD") && multi_line) {
        NBL_DFFE &top = multi("quad_addr_reg", "add_msb_quad_reg", 4);
        NBL_MUX21 &m = mux("memadd_data_mux", 4);
        m.dataa[0] = msb.q;
        m.dataa.range(3, 1) = 6;
        m.datab.range(3, 0) = top.q.range(3, 0);
        if (i.is_kfdq_a)
            m.outputselect = stage3 & do_fast_read;
        else
            m.outputselect = stage3 & ((do_write & do_memadd) | do_fast_read);
        memadd_datain.range(3, 0) = m.dataout.range(3, 0);
        net("memadd_sdoin") = 0;
    } else if (data_width_is("DUAL") && multi_line) {
        NBL_DFFE &top = multi("dual_addr_reg", "add_msb_dual_reg", 2);
        NBL_MUX21 &m = mux("memadd_data_mux", 2);
        m.dataa[0] = msb.q;
        m.dataa[1] = 0;
        m.datab.range(1, 0) = top.q.range(1, 0);
        if (i.is_kfdq_a)
            m.outputselect = do_fast_read;
        else
            m.outputselect = do_write | do_fast_read;
        memadd_datain.range(1, 0) = m.dataout.range(1, 0);
        memadd_datain.range(3, 2) = 3;
        net("memadd_sdoin") = 0;
    } else {
        net("memadd_sdoin") = msb.q;
        if (m_device.supports_dual_quad && !data_width_is("STANDARD")) {
            // The merge of a two- or four-line width reads the address from
            // line 0 of this contribution: it goes out one bit a clock
            // there, with lines 1 to 3 as the multi-line variants leave them.
            memadd_datain[0] = msb.q;
            memadd_datain.range(3, 1) = 6;
        } else {
            // 12 is binary 1100, again the resting levels; the address itself travels on
            // memadd_sdoin.
            memadd_datain.range(3, 0) = 12;
        }
    }
}
