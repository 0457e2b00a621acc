// The inverse sequencer.
#include "tzl_mrvfp_matrix_inv_seq.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"

// Builds the netlist of a state machine that takes one matrix through loading, factorisation,
// triangular inverse and product. The constructor declares the parameters and ports with their
// idle values. rtl_body then creates the registers, forms each next state from the current states
// and the stages' handshake inputs, and drives the outputs from a second set of registers. The
// outputs therefore trail the states that cause them by one enabled clock. The sequence runs once:
// after the last word it rests in its final state until reset.
#define W "WIDTH_EXP+WIDTH_MAN+1"

TZL_MRVFP_MATRIX_INV_CTL::TZL_MRVFP_MATRIX_INV_CTL(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_PART(parent, "mrvfp_matrix_inv_ctl", parameters, count), WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23), DIMENSION(this, "DIMENSION", 4), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"), enable(this, "enable"), reset(this, "reset"), load(this, "load"),
      sch_initbusy(this, "sch_initbusy"), sch_done(this, "sch_done"), slti_done(this, "slti_done"),
      sgm_outdata(this, "sgm_outdata", W, ""), sgm_outvalid(this, "sgm_outvalid"), sgm_done(this, "sgm_done"),
      sch_stage(this, "sch_stage"), slti_stage(this, "slti_stage"), sgm_stage(this, "sgm_stage"),
      calculate(this, "calculate"), calcmatrix(this, "calcmatrix"), busy(this, "busy"), dataout(this, "dataout", W, ""),
      outvalid(this, "outvalid"), done(this, "done")
{
    set_instance_basename("mrvfp_matrix_inv_ctl");
    // Left unconnected, enable counts as 1 so the registers keep running, and the control inputs
    // set here count as 0 so no step is triggered.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    load.set_default_port_value(0);
    sch_initbusy.set_default_port_value(0);
    sch_done.set_default_port_value(0);
    slti_done.set_default_port_value(0);
    sgm_outvalid.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_CTL::~TZL_MRVFP_MATRIX_INV_CTL() = default;

void TZL_MRVFP_MATRIX_INV_CTL::rtl_body(std::ostream &out)
{
    // The extra bit is the sign: 8 + 23 + 1 = 32 with the default widths.
    const int w = WIDTH_MAN.get_value(true) + WIDTH_EXP.get_value(true) + 1;
    const int dimension = DIMENSION.get_value(true);

    // Ten states, then the output registers; only the data register is wide.
    enum {
        S00,
        S10,
        S20,
        S30,
        S40,
        S50,
        S60,
        S70,
        S80,
        S99,
        CHOLESKY,
        LTI,
        MATRIX_MULT,
        DATAOUT,
        OUTVALID,
        BUSY,
        DONE,
        CALCULATE,
        CALCMATRIX,
        COUNT
    };
    NBL_DFFE *ff[COUNT];
    for (int i = 0; i < COUNT; ++i)
        ff[i] = new NBL_DFFE(this, i == DATAOUT ? w : 0);

    // Registers are created in enum order but named and wired in the order of this table, which
    // puts DATAOUT after DONE. Each row therefore carries its index. A new enum value needs a row
    // here, or its register gets no name, clock or reset.
    static const struct {
        int index;
        const char *name;
    } order[] = {{S00, "s00_dffe"},
                 {S10, "s10_dffe"},
                 {S20, "s20_dffe"},
                 {S30, "s30_dffe"},
                 {S40, "s40_dffe"},
                 {S50, "s50_dffe"},
                 {S60, "s60_dffe"},
                 {S70, "s70_dffe"},
                 {S80, "s80_dffe"},
                 {S99, "s99_dffe"},
                 {CHOLESKY, "sm_cholesky_dffe"},
                 {LTI, "sm_lti_dffe"},
                 {MATRIX_MULT, "sm_matrix_mult_dffe"},
                 {OUTVALID, "sm_outvalid_dffe"},
                 {BUSY, "sm_busy_dffe"},
                 {DONE, "sm_done_dffe"},
                 {DATAOUT, "sm_dataout"},
                 {CALCULATE, "sm_calculate_dffe"},
                 {CALCMATRIX, "sm_calcmatrix_dffe"}};
    for (const auto &entry : order) {
        NBL_DFFE *reg = ff[entry.index];
        reg->set_dffe_instance_name(entry.name);
        // Idle and done are 1 after power-up and reset; everything else 0.
        const bool preset = entry.index == S00 || entry.index == DONE;
        if (preset)
            reg->power_up = "ON";
        reg->clk = sysclk;
        reg->ena = enable;
        // prn and clrn act on 0, hence the inverted reset. A register gets one of the two,
        // matching its power-up value.
        if (preset)
            reg->prn = !reset;
        else
            reg->clrn = !reset;
    }

    NBL_PORT &s00 = ff[S00]->q, &s10 = ff[S10]->q, &s20 = ff[S20]->q, &s30 = ff[S30]->q, &s40 = ff[S40]->q;
    NBL_PORT &s50 = ff[S50]->q, &s60 = ff[S60]->q, &s70 = ff[S70]->q, &s80 = ff[S80]->q, &s99 = ff[S99]->q;
    // Idle ends when load is high while sch_initbusy is low. No other state leads back here, so a
    // second run needs a reset.
    ff[S00]->d = s00 & !((!sch_initbusy) & load);
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &to_s10 = s00 & ((!sch_initbusy) & load);
    // S10 waits until load and sch_initbusy are high together. If load drops before sch_initbusy
    // rises, the machine stays here until both are high.
    NBL_PORT &stay_s10 = s10 & !(sch_initbusy & load);
    ff[S10]->d = to_s10 | stay_s10;
    NBL_PORT &to_s20 = s10 & (sch_initbusy & load);
    NBL_PORT &s20_free = !sch_initbusy;
    NBL_PORT &s20_quiet = !load;
    // S20 waits until both signals are low again; S30 then lasts one clock.
    NBL_PORT &stay_s20 = s20 & !(s20_free & s20_quiet);
    ff[S20]->d = to_s20 | stay_s20;
    NBL_PORT &s30_free = !sch_initbusy;
    NBL_PORT &s30_quiet = !load;
    ff[S30]->d = s20 & (s30_free & s30_quiet);
    // sch_done is looked at only in S40, and slti_done only in S50. A one-clock pulse in an
    // earlier state would be missed.
    ff[S40]->d = s30 | (s40 & !sch_done);
    NBL_PORT &to_s50 = s40 & sch_done;
    NBL_PORT &stay_s50 = s50 & !slti_done;
    ff[S50]->d = to_s50 | stay_s50;
    ff[S60]->d = s50 & slti_done;
    // S70 waits for a word and S80 follows a run of them. From S80, a clock with neither a word
    // nor sgm_done returns to S70, a word without sgm_done stays, and sgm_done ends the run. These
    // cases exclude each other, which keeps the state one-hot. In S70 sgm_done has no effect.
    NBL_PORT &to_s70 = s60 | (s70 & !sgm_outvalid);
    NBL_PORT &s80_waiting = s80 & !sgm_outvalid;
    NBL_PORT &back_s70 = s80_waiting & !sgm_done;
    ff[S70]->d = to_s70 | back_s70;
    NBL_PORT &to_s80 = s70 & sgm_outvalid;
    NBL_PORT &s80_valid = s80 & sgm_outvalid;
    NBL_PORT &stay_s80 = s80_valid & !sgm_done;
    ff[S80]->d = to_s80 | stay_s80;
    // S99 feeds itself and so holds until reset.
    ff[S99]->d = (s80 & sgm_done) | s99;

    ff[CHOLESKY]->d = ((s10 | s20) | s30) | s40;
    ff[LTI]->d = s50;
    ff[MATRIX_MULT]->d = (s60 | s70) | s80;
    // The fixed product cores mark their words themselves.
    if (dimension == 4 || dimension == 6) {
        // Registered once, like dataout, so the flag and its word leave in the same clock.
        ff[OUTVALID]->d = sgm_outvalid;
    } else {
        NBL_PORT &valid_s70 = s70 & sgm_outvalid;
        NBL_PORT &valid_s80 = s80 & sgm_outvalid;
        ff[OUTVALID]->d = valid_s70 | valid_s80;
    }
    ff[BUSY]->d = ((((((s10 | s20) | s30) | s40) | s50) | s60) | s70) | s80;
    // Done covers idle as well as finished, so it is the opposite of busy, also straight after
    // reset.
    ff[DONE]->d = s00 | s99;
    NBL_PORT &data_s70 = (s70 & sgm_outvalid) & sgm_outdata;
    // The S80 term also catches a last word that arrives together with sgm_done. In clocks without
    // a word dataout becomes 0.
    NBL_PORT &data_s80 = (s80 & sgm_outvalid) & sgm_outdata;
    ff[DATAOUT]->d = data_s70 | data_s80;
    NBL_PORT &calc_free = !sch_initbusy;
    NBL_PORT &calc_quiet = !load;
    // Same condition as the step from S20 to S30, so calculate is high for exactly the one enabled
    // clock spent in S30.
    ff[CALCULATE]->d = (calc_free & calc_quiet) & s20;
    ff[CALCMATRIX]->d = s60;

    sch_stage = ff[CHOLESKY]->q;
    slti_stage = ff[LTI]->q;
    sgm_stage = ff[MATRIX_MULT]->q;
    calculate = ff[CALCULATE]->q;
    calcmatrix = ff[CALCMATRIX]->q;
    busy = ff[BUSY]->q;
    dataout = ff[DATAOUT]->q;
    outvalid = ff[OUTVALID]->q;
    done = ff[DONE]->q;
    dump_hdl(out);
}
