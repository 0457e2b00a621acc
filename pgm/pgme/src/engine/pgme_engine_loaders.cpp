// The JTAG run's tail: user-flash elements, then the serial, quad-SPI, NAND
// and parallel flash loaders and partial reconfiguration, one pass after
// the other while the run's result holds.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core_fileio.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_jtag.h"
#include "pgme_msgs.h"
#include "pgme_npfl_algorithm.h"
#include "pgme_pfl_algorithm.h"
#include "pgme_pr_algorithm.h"
#include "pgme_qpfl_algorithm.h"
#include "pgme_sfl_algorithm.h"
#include "prog_ufl.h"

namespace {

constexpr std::uint32_t kEngineLoadersAll = DEFAULT_STATE;
constexpr std::uint32_t kEngineLoadersEraseStep = PGM_OP_PROGRAM | PGM_OP_ERASE;
constexpr int kFlashTypeIni = 87;
constexpr int kDetectFlashType = 0x400;
constexpr int kFlashTypeBits = 0x3800;

// Code stored for a detected serial flash; -1 for a name outside the table.
int flash_type_code(const std::string& name) {
  if (name.empty()) return 0;
  if (name == "KFDS128") return 1;
  if (name == "KFDQ128") return 2;
  if (name == "KFDQ256") return 3;
  if (name == "KFDQ512" || name == "KFDN512") return 4;
  if (name == "KFDQ1024") return 5;
  return -1;
}

// One stopwatch per phase of a loader run; a phase's line is written only
// when the phase had work.
struct PHASE_TIMES {
  enum { INIT, ERASE, EXAMINE, BLANK, PROGRAM, VERIFY, RELEASE, OVERALL, N_PHASES };
  GEN_STOPWATCH watch[N_PHASES] = {
      GEN_STOPWATCH(false, 7), GEN_STOPWATCH(false, 7), GEN_STOPWATCH(false, 7), GEN_STOPWATCH(false, 7),
      GEN_STOPWATCH(false, 7), GEN_STOPWATCH(false, 7), GEN_STOPWATCH(false, 7), GEN_STOPWATCH(false, 7)};
  bool ran[N_PHASES] = {};

  template <typename STEP>
  auto time(int phase, STEP step) -> decltype(step()) {
    ran[phase] = true;
    watch[phase].start();
    auto result = step();
    watch[phase].stop();
    return result;
  }
  void write(const char* const* lines) const {
    for (int k = 0; k < N_PHASES; ++k) {
      if (!ran[k] || lines[k] == nullptr) continue;
      pgme_debug_log(lines[k], watch[k].lap_sec(k == RELEASE ? 6 : 1));
    }
  }
};

const char* const kNandLines[PHASE_TIMES::N_PHASES] = {
    "NPFL initialization time    : %.3f sec", "NPFL flash erasure time     : %.3f sec",
    "NPFL flash examination time : %.3f sec", "NPFL flash blank check time : %.3f sec",
    "NPFL flash programming time : %.3f sec", "NPFL flash verification time: %.3f sec",
    "NPFL release time           : %.3f sec", "NPFL overall operation time : %.3f sec"};
const char* const kParallelLines[PHASE_TIMES::N_PHASES] = {
    "PFL initialization time    : %.3f", "PFL flash erasure time     : %.3f", "PFL flash examination time : %.3f",
    "PFL flash blank check time : %.3f", "PFL flash programming time : %.3f", "PFL flash verification time: %.3f",
    "PFL release time           : %.3f", "PFL overall operation time : %.3f"};
const char* const kPrLines[PHASE_TIMES::N_PHASES] = {
    "PR initialization time : %.3f sec", nullptr, nullptr, nullptr, "PR programming time : %.3f sec", nullptr,
    "PR release time : %.3f sec", "PR overall operation time : %.3f sec"};

// The NAND steps for `d` (all devices or one chain position) on `loader`.
bool run_nand(PGME_NPFL_ALGORITHM& loader, std::uint32_t d) {
  const auto w = [&loader, d](std::uint32_t mask) { return loader.count_devices_for_operation(mask, false, true, d); };
  PHASE_TIMES t;
  t.watch[PHASE_TIMES::OVERALL].start();
  t.ran[PHASE_TIMES::OVERALL] = true;
  bool ok = t.time(PHASE_TIMES::INIT, [&] { return loader.initialize(d); });
  if (ok && w(kEngineLoadersEraseStep) > 0) {
    const bool program_follows = w(PGM_OP_PROGRAM) > 0;
    ok = t.time(PHASE_TIMES::ERASE, [&] { return loader.erase(d, program_follows); });
  }
  if (ok && w(PGM_OP_EXAMINE) > 0) ok = t.time(PHASE_TIMES::EXAMINE, [&] { return loader.read_back(d, false, true); });
  if (ok && w(PGM_OP_BLANK_CHECK) > 0)
    ok = t.time(PHASE_TIMES::BLANK, [&] { return loader.read_back(d, false, false); });
  if (ok && w(PGM_OP_PROGRAM) > 0) ok = t.time(PHASE_TIMES::PROGRAM, [&] { return loader.program(d) != 0; });
  if (ok && w(PGM_OP_VERIFY) > 0) ok = t.time(PHASE_TIMES::VERIFY, [&] { return loader.read_back(d, true, false); });
  const bool released = t.time(PHASE_TIMES::RELEASE, [&] { return loader.terminate(d); });
  t.watch[PHASE_TIMES::OVERALL].stop();
  t.write(kNandLines);
  return released && ok;
}

// The parallel-loader steps for one chain position on a fresh loader.
bool run_parallel(PGME_PFL_ALGORITHM& loader, std::uint32_t p) {
  const auto w = [&loader, p](std::uint32_t mask) { return loader.count_devices_for_operation(mask, false, false, p); };
  PHASE_TIMES t;
  t.watch[PHASE_TIMES::OVERALL].start();
  t.ran[PHASE_TIMES::OVERALL] = true;
  // Each step names a node call that failed in it, if nothing else did.
  bool ok = t.time(PHASE_TIMES::INIT, [&] { return loader.step_result(loader.initialize(p)); });
  std::uint32_t n = 0;
  if (ok && (n = w(kEngineLoadersEraseStep)) > 0)
    ok = t.time(PHASE_TIMES::ERASE, [&] { return loader.step_result(loader.erase_or_program(p, false) == n); });
  if (ok && w(PGM_OP_EXAMINE) > 0)
    ok = t.time(PHASE_TIMES::EXAMINE, [&] { return loader.step_result(loader.examine(p) == 1); });
  if (ok && (n = w(PGM_OP_BLANK_CHECK)) > 0)
    ok = t.time(PHASE_TIMES::BLANK, [&] { return loader.step_result(loader.blank_check_or_verify(p, false) == n); });
  if (ok && (n = w(PGM_OP_PROGRAM)) > 0)
    ok = t.time(PHASE_TIMES::PROGRAM, [&] { return loader.step_result(loader.erase_or_program(p, true) == n); });
  if (ok && (n = w(PGM_OP_VERIFY)) > 0)
    ok = t.time(PHASE_TIMES::VERIFY, [&] { return loader.step_result(loader.blank_check_or_verify(p, true) == n); });
  const bool released = t.time(PHASE_TIMES::RELEASE, [&] { return loader.terminate(p); });
  t.watch[PHASE_TIMES::OVERALL].stop();
  t.write(kParallelLines);
  return released && ok;
}

bool run_partial_reconfiguration(PGME_PR_ALGORITHM& pr, std::uint32_t p) {
  PHASE_TIMES t;
  t.watch[PHASE_TIMES::OVERALL].start();
  t.ran[PHASE_TIMES::OVERALL] = true;
  bool ok = t.time(PHASE_TIMES::INIT, [&] { return pr.initialize(p); });
  if (ok) ok = t.time(PHASE_TIMES::PROGRAM, [&] { return pr.program(p) != 0; });
  const bool released = t.time(PHASE_TIMES::RELEASE, [&] { return pr.terminate(p); });
  t.watch[PHASE_TIMES::OVERALL].stop();
  t.write(kPrLines);
  return released && ok;
}

// The serial flash loader's pass; with detection on, only the flash type is
// read and stored in the user ini file.
bool run_serial_loader(PGME_SFL_ALGORITHM& sfl, bool result) {
  const auto w = [&sfl](std::uint32_t mask) { return sfl.count_devices_for_operation(mask, false, false, kEngineLoadersAll); };
  const int setting = cfg_get_user_ini_int_value(kFlashTypeIni);
  const bool detect = setting != 0 && (setting & kDetectFlashType) != 0;
  if (!result || w(kEngineLoadersAll) == 0) return result;
  if (detect) {
    std::uint32_t silicon_id = 0;
    const std::string name = sfl.detect_flash_name(0, &silicon_id);
    const int code = flash_type_code(name);
    if (code < 0) {
      pgme_post(make_msg_EPGME_PROCESSING_ERROR("Unsupported KFDS/KFDQ device for Pellquist"));
      return false;
    }
    pgme_debug_log("%d", 14336);
    cfg_set_user_ini_int_value(kFlashTypeIni, (code << 11) | (setting & ~kFlashTypeBits));
    (void)cfg_write_user_ini_file();
    return result;
  }
  result = sfl.initialize(kEngineLoadersAll);
  // Images that hold nothing: the flashes are left as they are.
  if (result && !sfl.has_image_data()) {
    const bool released = sfl.terminate();
    return released && result;
  }
  if (result && w(kEngineLoadersEraseStep) > 0) result = sfl.erase(kEngineLoadersAll);
  std::uint32_t n = 0;
  if (result && (n = w(PGM_OP_EXAMINE)) > 0) result = sfl.examine(kEngineLoadersAll) == n;
  if (result && (n = w(PGM_OP_BLANK_CHECK)) > 0) result = sfl.blank_check(kEngineLoadersAll) == n;
  if (result && (n = w(PGM_OP_PROGRAM)) > 0) result = sfl.program(kEngineLoadersAll) == n;
  if (result && (n = w(PGM_OP_VERIFY)) > 0) result = sfl.verify(kEngineLoadersAll) == n;
  // A loader that could not be released leaves the device held: the run
  // has not succeeded.
  const bool released = sfl.terminate();
  return released && result;
}

bool run_quad_spi_loader(PGME_QPFL_ALGORITHM& qpfl, bool result) {
  const auto w = [&qpfl](std::uint32_t mask) { return qpfl.count_devices_for_operation(mask, true, false, kEngineLoadersAll); };
  if (!result || w(kEngineLoadersAll) == 0) return result;
  result = qpfl.initialize(kEngineLoadersAll);
  if (result && w(kEngineLoadersEraseStep) > 0) result = qpfl.erase(kEngineLoadersAll);
  if (result && w(PGM_OP_EXAMINE) > 0) result = qpfl.examine(kEngineLoadersAll) != 0;
  if (result && w(PGM_OP_BLANK_CHECK) > 0) result = qpfl.blank_check(kEngineLoadersAll) != 0;
  if (result && w(PGM_OP_PROGRAM) > 0) result = qpfl.program(kEngineLoadersAll) != 0;
  if (result && w(PGM_OP_VERIFY) > 0) result = qpfl.verify(kEngineLoadersAll) != 0;
  // A loader that was not released fails the run, after every step.
  const bool released = qpfl.terminate();
  return released && result;
}

}  // namespace

bool PGME_PROGRAMMER::run_loader_passes(std::vector<PGM_CHAIN_ELEMENT*>* chain, PGME_JTAG_CHAIN* sink,
                                        JLK_CHAIN* chain_handle, bool result) {
  const std::uint32_t pid = get_jlk_pid();

  // 1. User flash.
  for (PGM_CHAIN_ELEMENT* element : *chain) {
    if (!result) break;
    if ((element->get_flags() & PGM_FLAG_ENGINE_USER_FLASH) != 0) result = do_ufp(element, true);
  }

  // 2. Serial flash loader.
  auto sfl = std::make_unique<PGME_SFL_ALGORITHM>(this, chain, chain_handle, pid);
  result = run_serial_loader(*sfl, result);

  // 3. Quad-SPI loader.
  auto qpfl = std::make_unique<PGME_QPFL_ALGORITHM>(this, chain, chain_handle, pid);
  result = run_quad_spi_loader(*qpfl, result);

  // 4. NAND loader: one loader for a single position, a fresh one per
  // position otherwise.
  auto npfl = std::make_unique<PGME_NPFL_ALGORITHM>(this, sink, chain_handle, pid);
  const std::uint32_t n_nand = npfl->count_devices_for_operation(kEngineLoadersAll, kEngineLoadersAll, true);
  if (n_nand == 1) {
    if (result && npfl->count_devices_for_operation(kEngineLoadersAll, false, true, kEngineLoadersAll) > 0) result = run_nand(*npfl, kEngineLoadersAll);
  } else if (n_nand > 1) {
    for (std::uint32_t p : npfl->get_flash_indices()) {
      if (!result) break;
      PGME_NPFL_ALGORITHM loader(this, sink, chain_handle, pid);
      result = run_nand(loader, p);
    }
  }

  // 5. Parallel loader, a fresh one per position.
  auto pfl = std::make_unique<PGME_PFL_ALGORITHM>(this, sink, chain_handle, pid, false);
  const std::uint32_t n_parallel = pfl->count_devices_for_operation(kEngineLoadersAll, false, false);
  if (n_nand + n_parallel > 0) {
    for (std::uint32_t p : pfl->get_flash_indices()) {
      if (!result) break;
      PGME_PFL_ALGORITHM loader(this, sink, chain_handle, pid, false);
      result = run_parallel(loader, p);
    }
  }

  // 6. Partial reconfiguration, a fresh algorithm per position.
  auto pr = std::make_unique<PGME_PR_ALGORITHM>(this, sink, chain_handle, pid);
  if (pr->collect_pr_devices(1) > 0) {
    for (std::uint32_t p : pr->get_device_indices()) {
      if (!result) break;
      PGME_PR_ALGORITHM one(this, sink, chain_handle, pid);
      result = run_partial_reconfiguration(one, p);
    }
  }

  // 7. In this order.
  pr.reset();
  pfl.reset();
  npfl.reset();
  qpfl.reset();
  sfl.reset();
  return result;
}

bool PGME_PROGRAMMER::do_ufp(PGM_CHAIN_ELEMENT* element, bool result) {
  pgme_debug_log("Performing UFP...");
  std::string cable;
  std::string read_back_file;
  bool serial_flash = false;
  for (std::uint32_t c = 0; c < element->get_n_children(); ++c) {
    m_ufp->common_init();
    const FIO_PATH file(element->get_child_filename(c));
    const std::uint32_t m = element->get_child_operation_mask(c);
    if (m == 0) continue;
    // Each child gets its own operations only.
    bool erase = false, program = false, verify = false, examine = false;
    if (result) {
      erase = (m & PGM_OP_ERASE) != 0;
      program = (m & PGM_OP_PROGRAM) != 0;
      verify = (m & PGM_OP_VERIFY) != 0;
      examine = (m & PGM_OP_EXAMINE) != 0;
    }
    if (m_hardware != nullptr) {
      cable = m_hardware->name;
      if (m_hardware->server[0] != '\0') cable += std::string(" on ") + m_hardware->server;
      if (m_hardware->port[0] != '\0') cable += std::string(" [") + m_hardware->port + "]";
    }
    const std::string display = element->get_child_user_display_name(c);
    if (display.compare(0, 4, "KFDS") == 0 || display.compare(0, 4, "KFDQ") == 0) serial_flash = true;
    const char* read_back = nullptr;
    if (examine) {
      const std::string dir = FIO_PATH(file.full_path()).directory() + "/tmp";
      std::error_code error;
      if (!std::filesystem::is_directory(dir, error) && !std::filesystem::create_directory(dir, error)) result = false;
      if (result) {
        read_back_file = dir + "/untitled.flash";
        read_back = read_back_file.c_str();
      }
      pgme_debug_log("Read filename = %s", read_back_file.c_str());
    } else if (!erase) {
      m_ufp->process_file_input(file.full_path().c_str());
    }
    if (!result) continue;
    m_ufp->setup_arguements(cable.c_str(), static_cast<int>(element->get_position() + 1),
                            static_cast<int>(element->get_ufp_setting_a()), erase, program, read_back, verify, false,
                            true, element->get_ufp_setting_b(), false, 0, 0, 0, 0, false, nullptr, 0, serial_flash,
                            false, 0xFFFFFFFFu, 0, false, 0, false, false, false, false, false, true);
    const int code = m_ufp->execute();
    if (code != 0) {
      pgme_debug_log("UFP Return Code = %d", code);
      result = false;
    }
  }
  return result;
}
