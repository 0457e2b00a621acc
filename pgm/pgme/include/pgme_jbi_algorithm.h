// The STAPL byte-code interpreter: loads a program, selects what to run
// from the action name and the initialisation list, executes the byte code
// and turns its scans into TMS/TDI sequences for the JTAG client.
//
// A program is outside input: every table, text, datum, jump and array
// index is checked against the program and the run's storage, and a run
// never reads or writes outside them.  Limits of a run:
//   - one array's storage at most kMaxArrayBytes, all storage of a run at
//     most kMaxRunBytes (beyond: status 1);
//   - a preamble, postamble or scan at most kMaxScanBits bits (beyond:
//     status 1).
// A program that loops for ever ends only through the owner's stop flag.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client.h"

class PGME_PROGRAMMER;
class PGME_JTAG_CHAIN;

// What a user of the interpreter may do with an exported Boolean array:
// the key, the array's storage (bit i at bit i mod 8 of byte i div 8), the
// two values the program passed and the caller's context.
typedef void (*PGME_JBI_EXPORT_ARRAY_FN)(const char* key, const std::uint8_t* storage, std::int32_t first,
                                         std::int32_t second, void* context);

// Status codes of a run.
enum PGME_JBI_STATUS : int {
  JBI_SUCCESS = 0,
  JBI_OUT_OF_MEMORY = 1,
  JBI_IO_ERROR = 2,
  JBI_NOTE_NOT_FOUND = 4,
  JBI_INTEGER_OVERFLOW = 7,
  JBI_DIVIDE_BY_ZERO = 8,
  JBI_BOUNDS_ERROR = 11,
  JBI_USER_ABORT = 19,
  JBI_STACK_ERROR = 20,
  JBI_ILLEGAL_OPCODE = 21,
  JBI_ACTION_NOT_FOUND = 24,
  JBI_JTAG_ERROR = 25,
};

// TAP states as the byte code numbers them.
enum PGME_JBI_TAP_STATE : int {
  JBI_RESET = 0,
  JBI_IDLE,
  JBI_DRSELECT,
  JBI_DRCAPTURE,
  JBI_DRSHIFT,
  JBI_DREXIT1,
  JBI_DRPAUSE,
  JBI_DREXIT2,
  JBI_DRUPDATE,
  JBI_IRSELECT,
  JBI_IRCAPTURE,
  JBI_IRSHIFT,
  JBI_IREXIT1,
  JBI_IRPAUSE,
  JBI_IREXIT2,
  JBI_IRUPDATE,
  JBI_STATE_UNKNOWN = -1,
};

class PGME_JBI_ALGORITHM {
 public:
  static constexpr std::uint32_t kMaxArrayBytes = 16u << 20;
  static constexpr std::uint32_t kMaxRunBytes = 64u << 20;
  static constexpr std::int32_t kMaxScanBits = 1 << 24;
  static constexpr std::uint32_t kMessageLength = 1024;
  static constexpr int kStackSize = 128;

  explicit PGME_JBI_ALGORITHM(PGME_PROGRAMMER* owner);
  ~PGME_JBI_ALGORITHM();
  PGME_JBI_ALGORITHM(const PGME_JBI_ALGORITHM&) = delete;
  PGME_JBI_ALGORITHM& operator=(const PGME_JBI_ALGORITHM&) = delete;

  // Runs `action` (version 2) of the program; `init_list` is a null-ended
  // list of "name=value" texts (or null).  Returns the status; on a status
  // of the instruction loop *error_address is the failing instruction's
  // offset in the code section; *exit_code receives the program's exit code
  // when it gives one.  `context` goes to the export-array callback.
  // This is the entry for arbitrary bytes: any program and length is
  // accepted.
  int execute(const std::uint8_t* program, std::int32_t program_length, const char* action,
              const char* const* init_list, std::int32_t* error_address, std::int32_t* exit_code, void* context);

  void set_device(JLK_OPEN* device) { m_device = device; }
  JLK_OPEN* get_device() const { return m_device; }
  void bind(PGME_JTAG_CHAIN* jtag_chain) { m_jtag_chain = jtag_chain; }
  void set_export_array_callback(PGME_JBI_EXPORT_ARRAY_FN callback) { m_export_array = callback; }
  bool get_dummy_message() const { return m_dummy_message; }
  void set_dummy_message(bool on) { m_dummy_message = on; }

  // JTAG layer.  Each returns a status.
  int init_jtag();
  int goto_state(int target, std::uint32_t wait_clocks);
  int reserve_sequence(std::uint32_t bits);
  int flush_sequence(std::uint8_t* capture);
  int shift_register(int shift_state, std::uint32_t bits, const std::uint8_t* data, std::uint8_t* capture);
  int ir_scan(std::uint32_t count, const std::uint8_t* data, std::uint32_t start);
  int dr_scan(std::uint32_t count, const std::uint8_t* data, std::uint32_t start);
  int ir_scan_capture(std::uint32_t count, const std::uint8_t* data, std::uint32_t start, std::uint8_t* capture,
                      std::uint32_t capture_start);
  int dr_scan_capture(std::uint32_t count, const std::uint8_t* data, std::uint32_t start, std::uint8_t* capture,
                      std::uint32_t capture_start);
  int set_dr_preamble(std::int32_t count, std::int32_t start, const std::uint8_t* data);
  int set_dr_postamble(std::int32_t count, std::int32_t start, const std::uint8_t* data);
  int set_ir_preamble(std::int32_t count, std::int32_t start, const std::uint8_t* data);
  int set_ir_postamble(std::int32_t count, std::int32_t start, const std::uint8_t* data);
  int wait(std::uint32_t microseconds, int wait_state);
  void set_ir_stop_state(int state) { m_ir_stop = state; }
  void set_dr_stop_state(int state) { m_dr_stop = state; }

  // Callbacks of the run.
  void post_message(const char* text);
  int export_value(const char* key, std::int32_t value);
  // True when the run is to stop.
  bool progress_tick();

  // State for the run's owner and for tests.
  int get_tracked_state() const { return m_state; }
  std::uint32_t get_pending_bits() const { return m_pending; }
  std::uint32_t get_sequence_capacity() const { return m_capacity; }

  // The process-wide progress history of the STAPL player: the expected
  // number of progress ticks and the kind of the last action that
  // succeeded (0 none).
  static std::int64_t& expected_ticks();
  static int& last_success_kind();

 private:
  struct AMBLE {
    std::int32_t count = 0;
    std::vector<std::uint8_t> bits;
  };
  friend class JBI_RUN;

  int set_amble(AMBLE& amble, std::int32_t count, std::int32_t start, const std::uint8_t* data);
  int scan(int shift_state, const AMBLE& pre, const AMBLE& post, std::uint32_t count, const std::uint8_t* data,
           std::uint32_t start, std::uint8_t* capture, std::uint32_t capture_start);
  int append(bool tms, bool tdi);
  int append_clocks(bool tms, std::uint32_t count);
  int report(JLK_ERROR code);
  void free_sequence();

  PGME_PROGRAMMER* m_owner;
  PGME_JTAG_CHAIN* m_jtag_chain = nullptr;
  JLK_OPEN* m_device = nullptr;
  PGME_JBI_EXPORT_ARRAY_FN m_export_array = nullptr;
  int m_state = JBI_STATE_UNKNOWN;
  int m_dr_stop = JBI_IDLE;
  int m_ir_stop = JBI_IDLE;
  AMBLE m_dr_pre, m_dr_post, m_ir_pre, m_ir_post;
  std::int64_t m_ticks = 0;
  std::uint32_t m_percent = 0;
  std::vector<std::uint8_t> m_tms;
  std::vector<std::uint8_t> m_tdi;
  std::uint32_t m_pending = 0;
  std::uint32_t m_capacity = 0;
  bool m_dummy_message = false;
  bool m_ncs_low = false;  // the program drove the chip-select pin low
};
