// A debugger's view of the halted soft processor: registers, memory through
// the monitor, a memory cache, breakpoints, stepping, performance counters,
// trace status and the thread list.
#ifndef QUARO2DEBUG_H
#define QUARO2DEBUG_H

#include "quaro2oci.h"

#include <cstdint>
#include <list>
#include <vector>

namespace ZVX {

// A breakpoint or watchpoint as a client asks for it.
struct BREAKPOINT {
  static const uint32_t EXECUTE = 1;
  uint32_t type;
  uint32_t address;
  uint32_t size;
  uint32_t data;
  uint32_t mask;
  uint32_t extra;
};

} // namespace ZVX

class QUARO2DEBUG : public QUARO2OCI {
public:
  static const uint32_t REGISTER_PC = 30;
  static const uint32_t REGISTER_SLOTS = 47;

  enum STOP_REASON {
    STOP_UNKNOWN = -1,
    STOP_REQUEST = 0,
    STOP_BREAKPOINT = 1,
    STOP_STEP = 3,
    STOP_BREAK_1 = 4,
    STOP_BREAK_2 = 5,
  };

  struct POINT {
    enum : uint8_t { NOT_PLACED = 1, RESET_ADDRESS = 2, HARDWARE = 4, SOFTINSERT = 8 };
    uint32_t address = 0;
    uint32_t size = 0;
    uint32_t data = 0;
    uint32_t mask = 0;
    uint32_t extra = 0;
    uint32_t type = 0;
    uint8_t m_where = NOT_PLACED;
    uint8_t m_use_count = 0;
    uint8_t m_further = 0;  // 2: cannot become a break instruction
    uint32_t m_saved = 0;
    POINT& operator=(const ZVX::BREAKPOINT& request);
    bool same(const ZVX::BREAKPOINT& request) const;
  };

  struct CACHE_BLOCK {
    uint32_t address;
    uint8_t data[1024];
  };

  static const MONITOR_INFO s_monitor;
  static const MONITOR_INFO s_monitor_alt;
  static const uint8_t s_regid[50];

  static int open(const char* cable, int device, int instance, QUARO2DEBUG** out, JLK_ERROR* error);
  static int open(const char* cable, int device, int instance, QUARO2DEBUG** out, JLK_ERROR* error,
                  bool alternative);

  QUARO2DEBUG(const char* cable, int device, int instance);
  ~QUARO2DEBUG() override;

  virtual int setup();
  // Whether closing lets the processor run again (the default) or leaves it
  // paused in debug mode.
  void set_resume_on_close(bool on) { m_resume_on_close = on; }
  virtual int enter_debug_mode();
  virtual int leave_debug_mode();
  virtual int reset_and_enter_debug_mode();
  virtual bool debug_mode();
  virtual int get_stop_reason();
  virtual int single_step(bool allow_interrupts);
  virtual uint8_t get_regid(uint32_t number);
  virtual int read_register(uint32_t slot, uint32_t* value);
  virtual int write_register(uint32_t slot, uint32_t value);
  virtual int init_cpu_cache();
  virtual int read_memory(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t* length_out,
                          int access_type);
  virtual int write_memory(uint32_t address, const uint8_t* data, uint32_t length, int access_type);
  virtual int verify_memory(uint32_t address, const uint8_t* data, uint32_t length, bool* match);
  virtual uint32_t enable_breakpoint(const ZVX::BREAKPOINT& request, bool flag);
  virtual uint32_t find_breakpoint(const ZVX::BREAKPOINT& request);
  virtual int disable_breakpoint(uint32_t id);
  virtual void disable_all_breakpoints();

  int read_memory_cached(uint32_t address, uint8_t* buffer, uint32_t length);
  int read_memory_cached(uint32_t address, uint32_t* words, uint32_t count);
  void clear_cache();

  // Performance counters.
  void setup_pm(uint32_t counter, uint32_t setting);
  uint64_t read_pm(uint32_t counter) const;

  // Trace status and the thread list.
  uint32_t get_tracestatus() const;
  void set_tracestatus(uint32_t flags);
  void prepare_trace(uint32_t address);
  void setup_tlist_parms(uint32_t current_ptr, const uint32_t* offsets, uint32_t count, uint32_t word1,
                         uint32_t word2);
  uint32_t get_tlist(uint32_t address, bool cont, const uint32_t** out);

  // Monitor patches.
  static uint32_t modify_monitor_code(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);
  static uint32_t modify_alt_monitor_code(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);

  uint32_t get_ocibase() const { return m_ocibase; }
  const std::vector<POINT>& breaks() const { return m_breaks; }
  const std::vector<POINT>& watches() const { return m_watches; }

protected:
  int open_internal(const char* owner, JLK_ERROR* error, bool alternative);
  int request_debug_mode(bool with_reset);
  int debug_entry_sequence(int reason);
  int restart(bool allow, bool step);
  bool insert_breakpoints(bool allow, uint32_t start, uint32_t end);
  bool select_breakpoint_type(size_t index);
  bool insert_soft_break(POINT& point);
  void remove_soft_break(POINT& point);
  int check_breakpoint(uint32_t address, uint32_t mask) const;
  bool check_breakpoint_softinsert(uint32_t address, uint32_t* saved) const;
  uint32_t break_control(const POINT& point) const;
  void prepare_pm();
  void readout_pm();
  void read_memory_internal(uint32_t address, uint8_t* buffer, uint32_t length, int access_type);
  bool write_memory_internal(uint32_t address, const uint8_t* data, uint32_t length, int access_type);
  void init_cpu_cache_internal();
  bool select(const MONITOR_INFO* monitor);
  // 0 when halted in debug mode, -3 running, -4 otherwise.
  int halted_code() const;
  // Takes the lock and selects the monitor: 0, -99 (no lock) or -4 (the
  // monitor did not answer); on failure the lock is released again.
  int lock_with(const MONITOR_INFO* monitor);
  bool in_window(uint32_t address) const;

  void send_command(uint32_t command, bool wait);
  void send_command(uint32_t command, bool wait, uint32_t a1);
  void send_command(uint32_t command, bool wait, uint32_t a1, uint32_t a2);
  void send_command(uint32_t command, bool wait, uint32_t a1, uint32_t a2, uint32_t a3);

  int m_stop_reason;
  uint32_t m_registers[REGISTER_SLOTS];
  bool m_registers_valid;
  bool m_control_changed;
  uint32_t m_shadow_count;
  bool m_shadow_present;
  uint32_t m_shadow_regs[32];
  uint32_t m_ocibase;
  uint32_t m_resume_address;
  bool m_step_over;
  bool m_queried;
  std::list<CACHE_BLOCK> m_cache;
  uint32_t m_thread_current_ptr;
  uint32_t m_thread_offset[5];
  uint32_t m_thread_offset_n;
  uint32_t m_thread_word1;
  uint32_t m_thread_word2;
  std::vector<uint32_t> m_tlist;
  std::vector<POINT> m_breaks;
  std::vector<POINT> m_watches;
  uint32_t m_pm_setting[2];
  uint64_t m_pm_reading[2];
  bool m_open;
  bool m_resume_on_close = true;
};

#endif
