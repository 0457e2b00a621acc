// The programming engine object that front ends drive: one download cable
// and its JTAG chain, progress sinks and the stop (cancel) flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chain_client.h"
#include "core_fileio.h"
#include "core_thread.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_files.h"
#include "sld_hostapi.h"

class UFP_PROGRAMMER;
class PGME_ALGORITHM;
class PGME_ASC_ALGORITHM;
class PGME_JTAG_CHAIN;

// Node id of the loader found in a device's debug hub (0: none).
typedef std::uint32_t PGM_JIC_ID;

// Front end's progress sink: the percentage done.
typedef void (*pgme_progress_func)(std::uint32_t percent);

class PGME_PROGRAMMER {
 public:
  PGME_PROGRAMMER();
  ~PGME_PROGRAMMER();

  // Chooses the cable by its persistent id; false (and no cable held) when
  // the JTAG client does not find it.
  bool set_hardware(std::uint32_t hardware_id);
  // Whether a cable is held; takes nothing from the cable.
  bool request_hardware();
  // Always true; the cable record stays until the next set_hardware.
  bool release_hardware();

  JLK_CHAIN* get_chain_id() const;
  std::uint32_t get_jlk_pid() const;
  const char* get_jlk_hardware_name() const;
  std::uint32_t get_jlk_feautures() const;
  // The held cable record, or null.
  const JLK_HARDWARE* get_hardware() const { return m_hardware; }

  void set_progress_func(pgme_progress_func func) { m_progress_func = func; }
  pgme_progress_func get_progress_func() const { return m_progress_func; }
  // A second sink: each reported percentage is stored there (null removes).
  void set_external_progress_meter(std::uint32_t* meter) { m_external_meter = meter; }
  // Reports a percentage once per change (the last one is shared by every
  // engine and algorithm of the process).
  void set_percent_complete(std::uint32_t percent);
  // JTAG client progress hook; `context` is a PGME_PROGRESS_CONTEXT.
  static void progress_callback(void* context, std::uint32_t done);

  void set_user_stop(bool stop);
  bool get_user_stop() const;

  UFP_PROGRAMMER* get_ufp_programmer() const { return m_ufp; }
  // Programs the flash children of a user-flash element through the
  // user-flash programmer; `result` false sets nothing up.
  bool do_ufp(PGM_CHAIN_ELEMENT* element, bool result);

  // Runs one programming operation over the chain: checks it, runs the
  // algorithms' steps, reports progress and the outcome.  True on success.
  bool engage(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain);

  // Whether `device` may be used in `mode` with a file of `extension` (with
  // or without its dot); on true, *legal_mask receives the operations the
  // user may pick.  `file_required` forbids the no-file case.
  static bool device_is_legal(PGM_PROGRAMMING_MODE mode, const PGM_DEVICE* device, std::uint32_t* legal_mask,
                              const std::string& extension, bool file_required);

  // Chain description files and programming-file conversions, done by the
  // programming-file library; each returns its result unchanged.
  bool read_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE* mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                PGM_UPDATE_DEVICE_FN update_device, bool flag);
  bool write_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE mode, const std::vector<PGM_CHAIN_ELEMENT*>& chain);
  // Withdrawn: an internal error.
  static bool old_read_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE* mode, std::vector<PGM_CHAIN_ELEMENT*>* chain);
  bool lookup_device(PGM_CHAIN_ELEMENT* element, PGMIO_CONFIG_SCHEME scheme, bool first, bool second);
  // Reads the element's programming file; on success the element gets its
  // programming data and device.
  static bool old_lookup_device(PGM_CHAIN_ELEMENT* element);
  bool convert_sram_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGMIO_FILE_OPTIONS& options,
                          const FIO_PATH& output_path);
  bool generate_jam_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const FIO_PATH& output_path);
  bool generate_svf_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const FIO_PATH& output_path, int value,
                          bool flag, const std::string& text, int value2);

  // Which flash sits behind the loader of the FPGA at `device_index`.
  std::string get_cfi_name(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index);
  std::uint32_t get_n_cfi_flash(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index);
  void get_cfi_name_list(std::vector<std::string>* names, std::vector<PGM_CHAIN_ELEMENT*> chain,
                         std::uint32_t device_index, std::uint32_t count);
  std::string get_npfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index);
  std::string get_qpfl_device_name(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index);
  std::string get_jic_device_name_from_id(std::vector<PGM_CHAIN_ELEMENT*> chain, std::uint32_t device_index);
  // The loader node in the element's debug hub.  `count` and `devices`,
  // when given, are the caller's cache of the cable's device list.
  PGM_JIC_ID check_for_jic_ip(const PGM_CHAIN_ELEMENT* element, const char* hardware_name, std::uint32_t* count,
                              const SLD_DEVICE_ID** devices);

  // Joins per-device bit arrays into one shift stream: the last array
  // first, each from its bit 0; stream bit i at bit i % 8 of byte i / 8.
  // The buffer is replaced by one of (total + 7) / 8 bytes; returns total.
  static std::uint32_t make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& arrays,
                                                       std::vector<std::uint8_t>* buffer);
  // The same for a scan with capture: both lists must agree in length and
  // bit total; both buffers are replaced, only the TDI one is filled.
  static std::uint32_t make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi_arrays,
                                                       const std::vector<PGM_BIT_ARRAY>& tdo_arrays,
                                                       std::vector<std::uint8_t>* tdi_buffer,
                                                       std::vector<std::uint8_t>* tdo_buffer);
  // One whole-chain scan giving device `target` of `device_list` (n
  // devices, index 0 nearest TDI) `value`, the others bypassed: an IR scan
  // of the low 10 bits of `value` (the target's instruction length must be
  // 10) or a DR scan of `length` bits.  True when the client call succeeds.
  static bool send_tdi(JLK_OPEN* device, std::uint32_t value, std::uint32_t length, bool ir,
                       const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target);
  // A DR scan as send_tdi's, with capture: sets bit k (k < length) of
  // *word for each 1 the target shifted out.  Bits are only set.
  static bool get_tdo(JLK_OPEN* device, std::uint32_t value, std::uint32_t* word, std::uint32_t length,
                      const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target);
  // Reads the 10-byte silicon-ID text that the Dovra device `name` at
  // `target` of `device_list` holds in its user flash into *buffer (which
  // must hold 10 bytes).  True when the text begins with the maker word; with
  // the board suffix as well, the user design is probed and *identified is
  // set when it answers the three identification words.  False (no
  // message) when the cable cannot be reached or a scan fails.
  static bool get_dovra_siid(const JLK_HARDWARE* hardware, const std::string& name, std::uint8_t* buffer,
                             const JLK_DEVICE* device_list, std::uint32_t n, std::uint32_t target,
                             bool* identified);

 private:
  // Numbers the elements and rejects a chain that asks a device for what
  // its kind does not allow in `mode`.
  bool check_chain(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain);
  bool configure_sram(std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle);
  bool run_active_serial(std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle);
  bool run_jtag_mode(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle);
  bool run_stapl(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, PGME_JTAG_CHAIN* sink,
                 JLK_CHAIN* chain_handle);
  bool run_algorithms(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain, PGME_JTAG_CHAIN* sink,
                      JLK_CHAIN* chain_handle);
  // Posts the outcome of an operation: success, cancel or failure.
  void post_outcome(bool result);
  // The JTAG run's passes through the loaders and partial reconfiguration.
  bool run_loader_passes(std::vector<PGM_CHAIN_ELEMENT*>* chain, PGME_JTAG_CHAIN* sink, JLK_CHAIN* chain_handle,
                         bool result);

  PGME_PROGRAMMER(const PGME_PROGRAMMER&);
  PGME_PROGRAMMER& operator=(const PGME_PROGRAMMER&);

  pgme_progress_func m_progress_func = nullptr;
  THR_MUTEX m_cancel_mutex = nullptr;
  JLK_HARDWARE* m_hardware = nullptr;
  bool m_stop = false;
  std::uint32_t* m_external_meter = nullptr;
  UFP_PROGRAMMER* m_ufp = nullptr;
};

// Context of PGME_PROGRAMMER::progress_callback for one download.
struct PGME_PROGRESS_CONTEXT {
  PGME_PROGRAMMER* owner;
  std::uint32_t total;
};

// The process-wide last reported percentage.  A report reaches the sinks of
// `engine` only when the percentage differs from it.
void pgme_report_percent(PGME_PROGRAMMER* engine, std::uint32_t percent);
std::uint32_t pgme_get_last_percent();
// Serial flash name of a silicon id in the legacy detection flow (empty
// for an unknown id).
std::string pgme_legacy_serial_flash_name(std::uint32_t silicon_id);

// Programs the device at `device_index` of the cable's chain from the file
// at `path`, the other devices bypassed.  `mask` (unless 0xFFFFFFFF) is
// given to the device's flash children; its bit 31 leaves the device itself
// without operations.
extern "C" bool pgme_program_device_in_chain(std::uint32_t hardware_id, std::uint32_t device_index, const char* path,
                                             std::uint32_t* meter, std::uint32_t mask);
extern "C" bool pgme_export_program_device_in_chain(std::uint32_t hardware_id, std::uint32_t device_index,
                                                    const char* path, std::uint32_t* meter, bool* result);
void pgme_set_last_percent(std::uint32_t percent);
// Renames every element of `chain` whose device (enumeration 523) answers
// its sample-register scan as an early-silicon sample.  False when a device
// cannot be opened, locked or scanned; posts no message.
extern "C" bool pgme_check_for_y1_device(JLK_CHAIN* chain_handle, std::vector<PGM_CHAIN_ELEMENT*>* chain);
