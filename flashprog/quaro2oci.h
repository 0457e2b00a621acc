// Host-side model of the soft processor's on-chip instrumentation: the debug
// node's instructions and registers, a shadow of its memory, queued reads,
// the break registers, the monitor programs and the trace buffer.
#ifndef QUARO2OCI_H
#define QUARO2OCI_H

#include "JtagJlk.h"

#include <cstdint>
#include <vector>

class QUARO2OCI {
public:
  static const uint32_t OCIMEM_SIZE = 256;
  static const uint32_t CONFIG_SIZE = 8;
  static const uint32_t BREAK_OFFSET = 8;
  static const uint32_t BREAK_COUNT = 32;

  static const uint32_t OCIMEM_INSTR = 0;
  static const uint32_t TRACEDATA_INSTR = 1;
  static const uint32_t BREAK_INSTR = 2;
  static const uint32_t TRACECTRL_INSTR = 3;

  static const uint32_t OCIMEM_MRC = 1u << 25;
  static const uint32_t OCIMEM_RSTC = 1u << 24;
  static const uint32_t OCIMEM_GOS = 1u << 23;
  static const uint32_t OCIMEM_RSTR = 1u << 22;
  static const uint32_t OCIMEM_DR = 1u << 21;
  static const uint32_t OCIMEM_BRST = 1u << 19;

  enum : uint8_t { STATE_RUNNING = 0, STATE_DEBUG = 1, STATE_HUNG = 2, STATE_ERROR = 3, STATE_DETACHED = 4 };

  // Patches a copy of a monitor's code; returns the changed range as first
  // index plus (count << 12), 0 when nothing changed.
  typedef uint32_t (*MODIFY_FN)(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);

  struct MONITOR_INFO {
    const uint32_t* code;
    uint32_t code_size;
    uint32_t bret_offset;
    const uint32_t* bret_code;
    uint32_t bret_size;
    uint32_t result_offset;
    uint32_t register_offset;
    uint32_t command_offset;
    uint32_t command_size;
    const uint32_t* initial_command;
    const uint32_t* final_command;
    const uint32_t* initial_registers;
    uint32_t active_code_size;
    MODIFY_FN modify;
    const uint32_t* modify_params;
    uint32_t reserved;
  };

  static const uint32_t s_monitor_default_size = 4;
  static const uint32_t s_monitor_default_code[4];

  // A queued read of the node.
  class PENDING {
  public:
    explicit PENDING(uint32_t checkpoint) : m_checkpoint(checkpoint) {}
    virtual ~PENDING() {}
    virtual void cancel_ocimem_update(uint32_t address, uint32_t words) {
      (void)address;
      (void)words;
    }
    virtual void complete(QUARO2OCI* oci) = 0;
    uint32_t m_checkpoint;
  };

  class PENDING_OCIMEM : public PENDING {
  public:
    PENDING_OCIMEM(uint32_t checkpoint, uint32_t address, uint32_t words, void* dest)
        : PENDING(checkpoint), m_address(address), m_words(words), m_dest(dest) {}
    uint8_t m_capture[OCIMEM_SIZE * 4] = {};
    uint32_t m_address;
    uint32_t m_words;
    void* m_dest;
    uint32_t captured_word(uint32_t i) const;
  };

  class PENDING_OCIMEM_DWORD : public PENDING_OCIMEM {
  public:
    PENDING_OCIMEM_DWORD(uint32_t checkpoint, uint32_t address, uint32_t words, uint32_t* dest, bool update)
        : PENDING_OCIMEM(checkpoint, address, words, dest), m_update(update) {}
    void cancel_ocimem_update(uint32_t address, uint32_t words) override;
    void complete(QUARO2OCI* oci) override;
    bool m_update;
  };

  class PENDING_OCIMEM_BYTE : public PENDING_OCIMEM {
  public:
    PENDING_OCIMEM_BYTE(uint32_t checkpoint, uint32_t address, uint32_t bytes, uint8_t* dest)
        : PENDING_OCIMEM(checkpoint, address, (bytes + 3) / 4, dest), m_bytes(bytes) {}
    void complete(QUARO2OCI* oci) override;
    uint32_t m_bytes;
  };

  class PENDING_TRACECTRL : public PENDING {
  public:
    explicit PENDING_TRACECTRL(uint32_t checkpoint) : PENDING(checkpoint) {}
    void complete(QUARO2OCI* oci) override;
    uint8_t m_capture[2] = {};
  };

  QUARO2OCI(const char* cable, int device, int instance);
  virtual void get_info(const char** name, int* device, int* instance) const;
  virtual bool lock();
  virtual void unlock();
  virtual ~QUARO2OCI();
  QUARO2OCI(const QUARO2OCI&) = delete;
  QUARO2OCI& operator=(const QUARO2OCI&) = delete;

  static void close(QUARO2OCI* oci) { delete oci; }
  JLK_ERROR open_node(const char* owner, const char** message, bool alternative);

  // Node access.
  void setup();
  bool set_overlay(uint32_t instruction);
  void set_ocimem_cmnd(uint32_t mask, uint32_t set);
  JLK_ERROR write_ocimem_cmnd(bool skip_unchanged, uint32_t address, uint8_t* capture);
  void write_ocimem(const uint32_t* words, uint32_t address, uint32_t count, bool skip_unchanged);
  void write_ocimem(const uint8_t* bytes, uint32_t address, uint32_t count, bool skip_unchanged);
  uint32_t byte2word(const uint8_t* bytes) const;
  void read_ocimem(PENDING_OCIMEM* pending);
  void read_ocimem(uint32_t* dest, uint32_t address, uint32_t count);
  void set_ocimem_data(const uint32_t* words, uint32_t address, uint32_t count);
  bool check_pending(bool flush);
  void write_break(uint32_t reg, uint32_t value);
  void enable_watching();
  void debug_dump();

  // The configuration block.
  bool get_big_endian() const;
  uint32_t get_log2_dwidth() const;
  uint32_t get_dcache_size() const;
  uint32_t get_icache_size() const;
  uint32_t get_hwbreak_count() const;
  uint32_t get_hwwatch_count() const;
  uint32_t get_pm_count() const;
  uint32_t get_pm_width() const;
  uint32_t get_config(uint32_t word) const { return m_config[word]; }

  // Monitors and the command mailbox.
  void install_monitor(const MONITOR_INFO* monitor, const uint32_t* code, bool full);
  void remove_monitor(bool resume);
  void select_custom_monitor(const MONITOR_INFO* monitor);
  void reset_processor();
  void send_command(const uint32_t* words, uint32_t wait, uint32_t size);

  // Trace buffer.
  uint32_t get_trace_depth() const;
  void set_tracectrl(uint32_t mask, uint32_t set);
  void write_tracectrl();
  void read_tracectrl();
  void set_traceinfo(uint32_t value) { m_traceinfo = value; }
  bool alloc_tracedata(uint32_t entries);
  void clear_tracedata() { m_trace_count = 0; }
  void add_trace_restart(uint32_t address) { m_trace_restart.push_back(address); }
  uint32_t get_tracedata(uint64_t* out, uint32_t skip, uint32_t maximum);

  uint8_t get_state() const { return m_state; }
  JLK_ERROR get_error() const { return m_error; }
  const MONITOR_INFO* get_monitor() const { return m_monitor; }
  uint32_t get_shadow(uint32_t address) const { return m_shadow[address]; }
  bool get_shadow_valid(uint32_t address) const { return m_shadow_valid[address]; }

protected:
  // Queues a read: checkpoint, append, issue.
  void queue_read(PENDING_OCIMEM* pending);
  uint32_t next_checkpoint();
  void invalidate(uint32_t from, uint32_t to);
  void status_wait(uint32_t count);
  static uint64_t now_ms();

  IJtagJlk* m_jtag;
  const MONITOR_INFO* m_monitor;
  const MONITOR_INFO* m_monitor_base;
  bool m_first_command;
  JLK_ERROR m_error;
  uint8_t m_lock_count;
  bool m_locked;
  int m_instr;
  uint32_t m_watch_interval;
  uint64_t m_install_time;
  std::vector<PENDING*> m_pending;
  uint32_t m_checkpoint;
  uint32_t m_address;
  uint32_t m_cmnd;
  uint32_t m_last_cmnd;
  uint32_t m_shadow[OCIMEM_SIZE + CONFIG_SIZE];
  bool m_shadow_valid[OCIMEM_SIZE + CONFIG_SIZE];
  uint32_t* m_config;
  uint32_t m_ocibreak[BREAK_COUNT];
  // Captures of address scans that nobody reads; queued scans fill it later.
  uint8_t m_spare_capture[5];
  // Trace.
  uint32_t m_tracectrl;
  uint32_t m_tracectrl_written;
  uint32_t m_traceinfo;
  std::vector<uint32_t> m_trace_restart;
  uint8_t* m_trace_raw;
  uint64_t* m_trace;
  uint32_t m_trace_capacity;
  uint32_t m_trace_count;
  bool m_trace_fetched;
  bool m_toggle;
  uint8_t m_state;
  bool m_dump_due;
};

#endif
