// Pieces that the read-only and the read/write circuit share: the request
// hold, the busy output, the 28-state counter, the data-valid registers,
// the address register with its gated clock, and the output register.
// Q below is the counter value, q4 to q0 its bits.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_dovraii.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrvufm_parallel.h"

// Where both operands of a gate (or of a call) make netlist elements, the
// left one is made first, in a statement of its own: a compiler evaluates the
// operands in an order of its own, and every new element takes the next wire
// number, so one expression would name its gates differently per compiler.

namespace {

const char *const MRVUFM_PARALLEL_NET_SOURCE = "tzl/tzl_mrvunvm/tzl_mrvufm_parallel";

}  // namespace

void TZL_MRVUFM_PARALLEL::connect_flash(TZL_DOVRAII_UFM &flash, bool programs)
{
    if (programs) {
        flash.program = net("ufm_program");
        flash.erase = net("ufm_erase");
    }
    flash.oscena = net("ufm_oscena");
    flash.arclk = net("ufm_arclk");
    flash.arshft = net("ufm_arshft");
    flash.ardin = net("ufm_ardin");
    flash.drclk = net("ufm_drclk");
    flash.drshft = net("ufm_drshft");
    flash.drdin = net("ufm_drdin");
    net("ufm_drdout") = flash.drdout;
    net("ufm_osc") = flash.osc;
    if (programs)
        net("ufm_busy") = flash.busy;
    net("ufm_bgpbusy") = flash.bgpbusy;
}

void TZL_MRVUFM_PARALLEL::build_request_hold()
{
    wire("real_decode");
    NBL_DFFE &first = reg("real_decode_dffe");
    NBL_DFFE &second = reg("real_decode2_dffe");
    NBL_WIRE &start_decode = net("start_decode");
    net("real_decode") = start_decode;
    first.d = start_decode;
    second.d = first.q;
    // High in the first two periods after a request appears.
    net("hold_decode") = (!second.q) & net("real_decode");
    net("start_op") = net("hold_decode") | net("stop_op");
}

void TZL_MRVUFM_PARALLEL::build_busy_output()
{
    NBL_WIRE &copy_tmp_decode = wire("copy_tmp_decode");
    NBL_WIRE &dly_tmp_decode = wire("dly_tmp_decode");
    copy_tmp_decode = net("tmp_decode");
    NBL_DFFE &decode_dffe = reg("decode_dffe");
    decode_dffe.d = copy_tmp_decode;
    dly_tmp_decode = decode_dffe.q;
    NBL_PORT &nbusy_a = !dly_tmp_decode;
    nbusy = nbusy_a & (!net("ufm_bgpbusy"));
}

void TZL_MRVUFM_PARALLEL::build_counter(bool waits)
{
    TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(this, nullptr, 0);
    nbl_assert_check(counter != nullptr, __LINE__, MRVUFM_PARALLEL_NET_SOURCE);
    counter->lpm_width = 5;
    counter->lpm_direction = "UP";
    counter->lpm_modulus = 28;
    counter->clock = net("ufm_osc");
    counter->clk_en = net("tmp_decode");
    // The read/write counter stops while the flash block programs or erases.
    if (waits)
        counter->cnt_en = (!(net("ufm_program") | net("ufm_erase"))) | net("program1");
    for (int bit = 4; bit >= 0; --bit)
        net("q" + std::to_string(bit)) = counter->q[bit];
}

void TZL_MRVUFM_PARALLEL::build_data_valid()
{
    NBL_WIRE &q4 = net("q4"), &q3 = net("q3"), &q1 = net("q1");
    NBL_WIRE &tmp_data_valid2 = wire("tmp_data_valid2");
    tmp_data_valid2 = net("stop_op") & net("read_op");
    net("data_valid_en") = (q4 & q3) & q1;  // Q = 26, 27
    m_data_valid_reg = &reg("data_valid_reg");
    NBL_DFFE &out_reg = reg("data_valid_out_reg");
    m_data_valid_reg->d = tmp_data_valid2;
    m_data_valid_reg->ena = net("data_valid_en");
    out_reg.d = m_data_valid_reg->q & (!net("tmp_decode"));
    data_valid = out_reg.q;
}

void TZL_MRVUFM_PARALLEL::build_address_side(NBL_PORT &operation)
{
    NBL_WIRE &q4 = net("q4"), &q3 = net("q3"), &q2 = net("q2"), &q1 = net("q1"), &q0 = net("q0");
    int wa = WIDTH_ADDRESS.get_value(true);
    NBL_WIRE &tmp_add_en = wire("tmp_add_en");
    NBL_WIRE &tmp_add_load = wire("tmp_add_load");
    NBL_PORT &add_en_a = !q4;
    NBL_PORT &add_en_b = !q3;
    NBL_PORT &add_en_c = !q2;
    tmp_add_en = add_en_a & (add_en_b | (add_en_c & (!q1)));  // Q = 0 to 9
    // Q = 0 and Q >= 10
    NBL_PORT &add_load_a = !q4;
    NBL_PORT &add_load_b = (!q3) & q2;
    NBL_PORT &add_load_c = add_load_b | ((!q3) & q0);
    NBL_PORT &add_load_d = add_load_c | ((!q3) & q1);
    NBL_PORT &add_load_e = q3 & (!q2);
    tmp_add_load = !(add_load_a & (add_load_d | (add_load_e & (!q1))));
    net("add_en") = tmp_add_en & operation;
    net("add_load") = tmp_add_load & operation;
    net("tmp_arshft") = net("add_en");
    NBL_WIRE &tmp_arclk0 = wire("tmp_arclk0");
    NBL_PORT &arclk0_a = !q4;
    NBL_PORT &arclk0_b = !q3;
    NBL_PORT &arclk0_c = !q2;
    NBL_PORT &arclk0_d = arclk0_c & (!q1);
    tmp_arclk0 = arclk0_a & (arclk0_b | (arclk0_d & (!q0)));  // Q = 0 to 8
    NBL_WIRE &arclk = wire("arclk");
    arclk = tmp_arclk0 & operation;

    // "A" loads addr in Q = 0 and shifts left, filling with 0, in Q = 1 to 9.
    NBL_WIRE &shiftin = wire("shiftin", wa);
    NBL_WIRE &x_var = wire("X_var", wa);
    NBL_WIRE &y_var = wire("Y_var", wa);
    NBL_WIRE &z_var = wire("Z_var", wa);
    NBL_DFFE &a = reg("A", wa);
    shiftin[0] = 0;
    if (wa > 1)
        shiftin.range(wa - 1, 1) = a.q.range(wa - 2, 0);
    x_var = shiftin & (!net("add_load"));
    y_var = addr & net("add_load");
    z_var = x_var | y_var;
    a.d = z_var;
    a.ena = net("add_en");
    net("tmp_ardin") = a.q[wa - 1];
}

void TZL_MRVUFM_PARALLEL::build_output_register(NBL_WIRE &shift_q, int data_width)
{
    NBL_DFFE &tmp_do = reg("tmp_do", data_width);
    tmp_do.d = shift_q.range(15, 16 - data_width);
    tmp_do.ena = m_data_valid_reg->q & (!net("tmp_decode"));
    dataout = tmp_do.q;
}

void TZL_MRVUFM_PARALLEL::build_gated_clock(const char *busy_name, NBL_PORT &request, const char *register_name,
                                            const char *gated_name, const char *clock_name, const char *flash_name)
{
    // The clock pulses in the low half of the oscillator period after the
    // one that asked for it.
    net(busy_name) = request;
    NBL_WIRE &gated = wire(gated_name);
    NBL_DFFE &gate = reg(register_name);
    gate.d = net(busy_name);
    gated = gate.q;
    net(clock_name) = gated & (!net("ufm_osc"));
    net(flash_name) = net(clock_name);
}
