// The sixteen states of an IEEE 1149.1 TAP controller and its transitions.
#pragma once

enum JTAG_TAP_STATE {
  TAP_TEST_LOGIC_RESET = 0,
  TAP_RUN_TEST_IDLE,
  TAP_SELECT_DR_SCAN,
  TAP_CAPTURE_DR,
  TAP_SHIFT_DR,
  TAP_EXIT1_DR,
  TAP_PAUSE_DR,
  TAP_EXIT2_DR,
  TAP_UPDATE_DR,
  TAP_SELECT_IR_SCAN,
  TAP_CAPTURE_IR,
  TAP_SHIFT_IR,
  TAP_EXIT1_IR,
  TAP_PAUSE_IR,
  TAP_EXIT2_IR,
  TAP_UPDATE_IR,
  TAP_STATE_COUNT
};

// State after one TCK clock with the given TMS.
inline JTAG_TAP_STATE jtag_tap_next(JTAG_TAP_STATE s, bool tms) {
  static const JTAG_TAP_STATE next[TAP_STATE_COUNT][2] = {
      /* TLR */ {TAP_RUN_TEST_IDLE, TAP_TEST_LOGIC_RESET},
      /* RTI */ {TAP_RUN_TEST_IDLE, TAP_SELECT_DR_SCAN},
      /* SDR */ {TAP_CAPTURE_DR, TAP_SELECT_IR_SCAN},
      /* CDR */ {TAP_SHIFT_DR, TAP_EXIT1_DR},
      /* SHD */ {TAP_SHIFT_DR, TAP_EXIT1_DR},
      /* E1D */ {TAP_PAUSE_DR, TAP_UPDATE_DR},
      /* PDR */ {TAP_PAUSE_DR, TAP_EXIT2_DR},
      /* E2D */ {TAP_SHIFT_DR, TAP_UPDATE_DR},
      /* UDR */ {TAP_RUN_TEST_IDLE, TAP_SELECT_DR_SCAN},
      /* SIR */ {TAP_CAPTURE_IR, TAP_TEST_LOGIC_RESET},
      /* CIR */ {TAP_SHIFT_IR, TAP_EXIT1_IR},
      /* SHI */ {TAP_SHIFT_IR, TAP_EXIT1_IR},
      /* E1I */ {TAP_PAUSE_IR, TAP_UPDATE_IR},
      /* PIR */ {TAP_PAUSE_IR, TAP_EXIT2_IR},
      /* E2I */ {TAP_SHIFT_IR, TAP_UPDATE_IR},
      /* UIR */ {TAP_RUN_TEST_IDLE, TAP_SELECT_DR_SCAN},
  };
  return next[s][tms ? 1 : 0];
}
