// Base of the device programming algorithms: family mask, per-device
// activation state, opened device handles, the chain lock with its ID-code
// verification, and progress reporting.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chain_client.h"
#include "pgm_chain_element.h"
#include "pgme_jtag.h"

class PGME_PROGRAMMER;

// All operations (as an operation mask) or all devices (as a device index).
constexpr std::uint32_t DEFAULT_STATE = 0xFFFFFFFFu;

// The device families (user family types 0 to 63) an algorithm serves.
class PGME_FAMILY_MASK {
 public:
  PGME_FAMILY_MASK();
  ~PGME_FAMILY_MASK();
  PGME_FAMILY_MASK(const PGME_FAMILY_MASK&) = delete;
  PGME_FAMILY_MASK& operator=(const PGME_FAMILY_MASK&) = delete;

  void set(std::uint32_t family);
  // False for a family outside 0 to 63 or when the mask has no array.
  bool test(std::uint32_t family) const;

 private:
  std::uint8_t* m_bits;  // 8 bytes: bit f&7 of byte f>>3
};

// Context of PGME_ALGORITHM::jlk_progress_callback for one download.
class PGME_ALGORITHM;
struct PGME_ALG_PROGRESS_CONTEXT {
  PGME_ALGORITHM* algorithm;
  std::uint32_t total;
};

class PGME_ALGORITHM {
 public:
  PGME_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle,
                 const char* name, const char* description, const char* version, bool quiet_open);
  virtual ~PGME_ALGORITHM();
  PGME_ALGORITHM(const PGME_ALGORITHM&) = delete;
  PGME_ALGORITHM& operator=(const PGME_ALGORITHM&) = delete;

  // Number of chain elements that need the operations of `op_mask`
  // (device index DEFAULT_STATE: the whole chain).
  virtual std::uint32_t count_devices_for_operation(std::uint32_t op_mask, bool for_qspi_loader, bool for_nand_loader,
                                                    std::uint32_t device_index);
  virtual bool initialize(std::uint32_t device_index);
  virtual std::uint32_t check_silicon_id(std::uint32_t device_index);
  virtual std::uint32_t check_idcode(std::uint32_t device_index, bool report_match, bool report_mismatch);
  virtual bool erase(std::uint32_t device_index);
  virtual std::uint32_t program(std::uint32_t device_index);
  virtual std::uint32_t blank_check(std::uint32_t device_index);
  virtual std::uint32_t verify(std::uint32_t device_index);
  virtual std::uint32_t examine(std::uint32_t device_index);
  virtual std::uint32_t secure(std::uint32_t device_index);
  virtual std::uint32_t check_conf_done(std::uint32_t device_index);
  virtual bool terminate(std::uint32_t device_index);
  virtual bool open_devices(const std::uint32_t* codes, std::uint32_t n_codes);
  virtual bool close_devices(bool all);
  virtual bool request_hardware();
  virtual bool release_hardware();
  // Whether a chain unlock after a failed request was refused (the error
  // posted): the chain is still held, whatever the request's caller makes
  // of the failure.
  bool unlock_refused() const { return m_unlock_refused; }
  virtual void add_progress(std::uint32_t amount);
  virtual std::uint32_t get_tap_position(std::uint32_t position);
  virtual void set_family(std::uint32_t family);
  virtual std::string get_flash_device_name(std::uint32_t device_index);
  virtual bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask);
  virtual bool reset_active_devices();
  virtual const std::vector<PGM_CHAIN_ELEMENT*>& get_chain();

  // Operations of the element that this algorithm performs: 0 or 1, or the
  // number of matching flash children of a loader element.
  std::uint32_t count_element_operations(const PGM_CHAIN_ELEMENT* element, std::uint32_t op_mask, bool for_qspi_loader,
                                         bool for_nand_loader);
  JLK_OPEN* open_device(const JLK_CLAIM* claims, std::uint32_t n_claims, std::uint32_t position);
  // The handles of the active devices in chain order into `handles` (room
  // for one per active device); locks the first.
  bool lock_active_devices(JLK_OPEN** handles);
  bool verify_device_chain(bool report);
  bool define_no_idcode_devices(JLK_DEVICE* descriptions, std::uint32_t count);
  bool accepts_unverified_chain();
  bool request_socket_hardware(const JLK_HARDWARE* hardware);
  bool compare_device_buffers(const std::uint8_t* const* read, const std::uint8_t* const* expected,
                              std::uint32_t length, bool blank_check);
  bool check_known_device_chain();
  // Write enable (0x06) / write disable (0x04) of a serial flash on the
  // active-serial port of handle 0; a failure is reported and gives false.
  bool asc_write_enable();
  bool asc_write_disable();
  void set_percent_complete(std::uint32_t percent);
  void set_progress(std::uint64_t done, std::uint64_t total);
  static void jlk_progress_callback(void* context, std::uint32_t done);
  // Starts a new download for jlk_progress_callback: the amount it saw last
  // goes back to 0.
  static void reset_download_progress();

  PGME_PROGRAMMER* get_owner() const { return m_owner; }
  const char* get_name() const { return m_name; }
  const char* get_description() const { return m_description; }
  const char* get_version() const { return m_version; }
  const PGME_FAMILY_MASK* get_family_mask() const { return m_family_mask; }
  PGME_ALG_OP_MASK* get_device_states() const { return m_device_states.get(); }
  std::uint32_t get_current_device_index() const { return m_current_device_index; }
  std::int32_t get_n_active() const { return m_n_active; }
  std::uint32_t get_open_count() const { return m_open_count; }
  JLK_OPEN* const* get_device_handles() const { return m_device_handles.get(); }
  // Takes the handle in slot `index` out of the algorithm (null when none);
  // the caller then closes it.
  JLK_OPEN* take_device_handle(std::uint32_t index);
  JLK_CHAIN* get_chain_handle() const { return m_chain_handle; }
  void set_progress_total(std::uint32_t total) { m_progress_total = total; }
  // The owner's stop request (read under its cancel mutex).
  bool user_stop() const;

 protected:
  std::uint32_t chain_size() const { return static_cast<std::uint32_t>(m_chain->size()); }

  PGME_FAMILY_MASK* m_family_mask;
  PGME_PROGRAMMER* m_owner;
  const std::vector<PGM_CHAIN_ELEMENT*>* m_chain;
  const char* m_name;
  const char* m_description;
  const char* m_version;
  std::unique_ptr<PGME_ALG_OP_MASK[]> m_device_states;
  std::uint32_t m_current_instruction = 0;
  std::uint32_t m_current_device_index = DEFAULT_STATE;
  std::int32_t m_n_active = 0;
  std::unique_ptr<JLK_OPEN*[]> m_device_handles;
  JLK_CHAIN* m_chain_handle;
  std::uint32_t m_progress_total = 0;
  std::uint32_t m_open_count = 0;
  std::map<std::uint32_t, std::uint32_t> m_tap_positions;
  bool m_quiet_open;
  bool m_unlock_refused = false;
};

// Base of the JTAG in-system-programming algorithms: all scans go through
// the run's scan sink.
class PGME_JTAG_ALGORITHM : public PGME_ALGORITHM {
 public:
  PGME_JTAG_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle, const char* name,
                      const char* description, const char* version, bool quiet_open);

  std::uint32_t check_idcode(std::uint32_t device_index, bool report_match, bool report_mismatch) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  // Loads `instruction` into every active device in one scan (16
  // Run-Test/Idle clocks after it when `mode` is 1).
  virtual bool load_instruction(PGM_INSTR_NAME instruction, std::uint32_t mode);

  PGME_JTAG_CHAIN* get_jtag_chain() const { return m_jtag_chain; }

 protected:
  // The activation rule shared by the CPLD and Galdrim algorithms.
  bool standard_set_active_device(std::uint32_t device_index, std::uint32_t op_mask);

  PGME_JTAG_CHAIN* m_jtag_chain;
};

// Internal-error report of a slot that a class does not implement.
[[noreturn]] void pgme_virtual_not_defined(const char* source, int line);
