// The programming run: checks the chain, builds the algorithms, runs their
// steps in a fixed order and reports the outcome.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "core_fileio.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "pgme_7kae_algorithm.h"
#include "pgme_7ks_algorithm.h"
#include "pgme_asc_algorithm.h"
#include "pgme_common.h"
#include "pgme_cpld_algorithm.h"
#include "pgme_diag.h"
#include "pgme_dmw_galdrim_algorithm.h"
#include "pgme_drumlow_algorithm.h"
#include "pgme_ekp_algorithm.h"
#include "pgme_engine.h"
#include "pgme_galdrim_algorithm.h"
#include "pgme_hw_algorithm.h"
#include "pgme_jbi.h"
#include "pgme_kfd1_algorithm.h"
#include "pgme_msgs.h"
#include "pgme_sram_algorithm.h"

namespace {

const char* const kEngineRunSource = "pgm/pgme/pgme_engine";
constexpr std::uint32_t kEraseStep = PGM_OP_PROGRAM | PGM_OP_ERASE;

// Work count of an algorithm over the whole chain.
std::uint32_t work(PGME_ALGORITHM& algorithm, std::uint32_t op_mask) {
  return algorithm.count_devices_for_operation(op_mask, false, false, DEFAULT_STATE);
}

bool is_stapl_file(const PGM_CHAIN_ELEMENT* element) {
  std::string ext = FIO_PATH(element->get_path()).extension();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  ext = "." + ext;
  return ext == FIO_EXTENSION_TYPE_INFO::get_extension_string(80) ||
         ext == FIO_EXTENSION_TYPE_INFO::get_extension_string(81);
}

// Locks and unlocks the first opened device of the SRAM algorithm, then
// closes its devices; true only when all three succeeded.
bool release_sram_devices(PGME_JTAG_SRAM_ALGORITHM& sram) {
  JLK_OPEN* const* handles = sram.get_device_handles();
  JLK_OPEN* first = handles != nullptr ? handles[0] : nullptr;
  bool ok = true;
  JLK_ERROR code = jlk_lock(first, 10000, JLK_PACK_STYLE_1);
  if (code == JLK_OK) code = jlk_unlock(first);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    ok = false;
  }
  return sram.close_devices(true) && ok;
}

}  // namespace

void PGME_PROGRAMMER::post_outcome(bool result) {
  if (result)
    pgme_post(make_msg_IPGME_OPERATION_SUCCEEDED());
  else if (get_user_stop())
    pgme_post(make_msg_IPGME_OPERATION_CANCELLED());
  else
    pgme_post(make_msg_EPGME_OPERATION_FAILED());
}

bool PGME_PROGRAMMER::engage(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain) {
  if (chain == nullptr) MSG_INTERNAL_ERROR::report("chain != NULL", PGME_MODULE, kEngineRunSource, __LINE__);
  pgme_debug_log("Engage");
  pgme_post(make_msg_IPGME_PROG_START_TIME(gen_get_current_date_and_time().c_str()));
  set_user_stop(false);
  if (pgme_get_last_percent() != 0) set_percent_complete(0);

  pgme_debug_log("Request Hardware");
  bool result = true;
  if (m_hardware == nullptr) {
    pgme_post(make_msg_EPGME_HARDWARE_UNAVAILABLE("Unknown"));
    pgme_post(make_msg_IPGME_PROG_END_TIME(gen_get_current_date_and_time().c_str()));
    return false;
  }
  JLK_CHAIN* chain_handle = m_hardware->chain;
  pgme_debug_log("Using JLK Programmer support");

  // A mode outside the enumeration is the caller's error, whatever the chain.
  if (mode > PGM_MODE_ACTIVE_SERIAL)
    MSG_INTERNAL_ERROR::report("Unknown programming mode", PGME_MODULE, kEngineRunSource, __LINE__);

  if (!check_chain(mode, chain)) {
    // Nothing was done: the operation did not take place.
    result = false;
  } else {
    switch (mode) {
      case PGM_MODE_PASSIVE_SERIAL:
        result = configure_sram(chain, chain_handle);
        break;
      case PGM_MODE_IN_SOCKET:
      case PGM_MODE_JTAG:
        result = run_jtag_mode(mode, chain, chain_handle);
        break;
      case PGM_MODE_ACTIVE_SERIAL:
      default:
        result = run_active_serial(chain, chain_handle);
        break;
    }
    if (result) set_percent_complete(100);
  }
  pgme_debug_log("Release Hardware");
  pgme_post(make_msg_IPGME_PROG_END_TIME(gen_get_current_date_and_time().c_str()));
  return result;
}

bool PGME_PROGRAMMER::run_active_serial(std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle) {
  PGME_ASC_ALGORITHM asc(this, chain, chain_handle);
  if (work(asc, DEFAULT_STATE) == 0) {
    pgme_post(make_msg_IPGME_OPERATION_SUCCEEDED());
    return true;
  }
  bool result = asc.initialize() && asc.enter_four_byte_mode() && asc.check_nv_config_register();
  if (result && work(asc, kEraseStep) > 0) result = asc.clear_protection() && asc.erase();
  if (result && work(asc, PGM_OP_EXAMINE) > 0) result = asc.examine();
  if (result && work(asc, PGM_OP_BLANK_CHECK) > 0) result = asc.blank_check();
  if (result && work(asc, PGM_OP_PROGRAM) > 0) result = asc.program();
  if (result && work(asc, PGM_OP_VERIFY) > 0) result = asc.verify();
  if (result) result = asc.exit_four_byte_mode() && asc.terminate();
  if (!result) {
    asc.release_pin();
    asc.close_devices(true);
  }
  post_outcome(result);
  return result;
}

bool PGME_PROGRAMMER::run_jtag_mode(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                    JLK_CHAIN* chain_handle) {
  PGME_JTAG_CHAIN sink(*chain);
  std::size_t stapl = 0;
  for (const PGM_CHAIN_ELEMENT* element : *chain)
    if (is_stapl_file(element)) ++stapl;
  if (stapl > 0) return run_stapl(mode, chain, &sink, chain_handle);
  return run_algorithms(mode, chain, &sink, chain_handle);
}

bool PGME_PROGRAMMER::run_stapl(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                PGME_JTAG_CHAIN* sink, JLK_CHAIN* chain_handle) {
  if (chain->size() != 1) {
    pgme_post(make_msg_EPGME_MULTIPLE_CHAINS());
    return false;
  }
  PGM_CHAIN_ELEMENT* element = (*chain)[0];
  PGME_JBI player(this);
  player.bind(sink);
  player.defer_successes(true);
  bool result = player.open_device_chain(chain_handle);
  // In the socket, the adapter is set up for the device before the program
  // plays.
  if (result && mode == PGM_MODE_IN_SOCKET && element->create_pcf_tree(true)) {
    PGME_HW_ALGORITHM hardware(element, chain_handle, player.get_device());
    result = hardware.run_adapter();
  }
  result = result && player.lock_device();
  if (result) {
    const std::uint32_t ops = element->get_operation_mask();
    const std::uint32_t actions =
        element->get_bitfield() != nullptr ? element->get_bitfield()->get_jam_device_type() : 0;
    const bool volatile_key = (element->get_flags2() & PGM_FLAG2_VOLATILE_KEY) != 0;
    if ((ops & PGM_OP_ERASE) != 0) {
      result = player.erase(element);
    } else if ((ops & PGM_OP_PROGRAM) != 0) {
      if ((actions & 8) != 0) result = player.configure(element);
      if (result && (actions & 4) != 0) result = player.program(element);
      if (result) {
        if ((actions & 64) != 0 && volatile_key)
          result = player.key_configure(element);
        else if ((actions & 32) != 0)
          result = player.key_program(element);
      }
    } else if ((ops & PGM_OP_BLANK_CHECK) != 0) {
      result = player.blank_check(element);
    } else if ((ops & PGM_OP_VERIFY) != 0) {
      result = player.verify(element);
    } else if ((ops & PGM_OP_CHECKSUM) != 0) {
      result = player.read_checksum(element);
    }
  }
  // A device the cable would not give back fails the run, after an action
  // that succeeded too: the actions' successes are posted only once it is
  // given back.
  const bool released = player.release_device();
  if (result && released) player.post_successes();
  if (result && !released) pgme_post(make_msg_EPGME_OPERATION_FAILED());
  return released && result;
}

bool PGME_PROGRAMMER::run_algorithms(PGM_PROGRAMMING_MODE mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                     PGME_JTAG_CHAIN* sink, JLK_CHAIN* chain_handle) {
  const bool revert_galdrim = cfg_is_on("PGME_REVERT_GALDRIM_ALGO", false);
  const bool stringent_verify = cfg_is_on("pgme_dovraii_es_stringent_verify", false);
  // Built in this order; destroyed in the reverse order when the run ends.
  PGME_7KS_ALGORITHM dovra_7ks(this, sink, chain_handle);
  PGME_JTAG_SRAM_ALGORITHM sram(this, sink, chain_handle);
  PGME_7KAE_ALGORITHM dovra_7kae(this, sink, chain_handle);
  PGME_DOVRAII_ALGORITHM dovra_ii(this, sink, chain_handle, false);
  PGME_CPLD_ALGORITHM cpld(this, sink, chain_handle, false);
  PGME_KFD1_ALGORITHM kfd1(this, sink, chain_handle);
  PGME_GALDRIM_ALGORITHM galdrim(this, sink, chain_handle);
  PGME_ASC_ALGORITHM asc(this, chain, chain_handle);
  bool result = true;

  // 1. Dovra 7000S.
  if (work(dovra_7ks, DEFAULT_STATE) > 0) {
    if (mode == PGM_MODE_IN_SOCKET) {
      result = dovra_7ks.setup_adapter_pins() && dovra_7ks.bulk_erase() && dovra_7ks.blank_check_device() &&
               dovra_7ks.program_device() && dovra_7ks.verify_device() && dovra_7ks.secure_device();
      dovra_7ks.leave_adapter_catalogue();
      // A socket programmer that did not take the end command still holds
      // the device: the run has failed.
      const JLK_ERROR code = jlk_set_parameter(dovra_7ks.get_chain_handle(), "E", 255);
      if (code != JLK_OK) {
        pgme_report_jlk_error(code);
        result = false;
      }
      if (!dovra_7ks.release_hardware()) result = false;
    } else {
      result = dovra_7ks.run_jam_operations();
    }
  }

  // 2. JTAG SRAM configuration.
  const std::uint32_t n_sram = work(sram, DEFAULT_STATE);
  if (result && n_sram > 0) {
    result = sram.open_active_devices();
    if (result && sram.has_special_treat_device()) {
      result = release_sram_devices(sram) && sram.shift_special_treat_instruction(false) && sram.open_active_devices();
    }
    if (result) result = sram.program(DEFAULT_STATE) == n_sram;
  }

  // 3. Dovra 7000AE, one element at a time.
  if (result && work(dovra_7kae, DEFAULT_STATE) > 0) {
    for (PGM_CHAIN_ELEMENT* element : *chain) {
      if (!result) break;
      std::uint32_t ops = element->get_operation_mask();
      const std::uint32_t p = element->get_position();
      if (!element->get_path().empty() && ops == PGM_OP_SECURE) {
        ops |= PGM_OP_VERIFY;
        element->set_operation_mask(ops);
      }
      const PGM_DEVICE* device = element->get_device();
      const std::uint32_t type = device != nullptr ? device->get_user_family_type() : 0;
      if ((type != 34 && type != 36 && type != 37) || ops == 0) continue;
      result = dovra_7kae.initialize(p) && dovra_7kae.check_silicon_id(p) == 1;
      if (result && (ops & kEraseStep) != 0) result = dovra_7kae.erase(p);
      if (result && (ops & PGM_OP_BLANK_CHECK) != 0) result = dovra_7kae.blank_check(p) == 1;
      if (result && (ops & PGM_OP_PROGRAM) != 0) result = dovra_7kae.program(p) == 1;
      if (result && (ops & PGM_OP_EXAMINE) != 0) result = dovra_7kae.examine(p) == 1;
      if (result && (ops & PGM_OP_VERIFY) != 0) {
        result = (ops == PGM_OP_VERIFY || ops == (PGM_OP_VERIFY | PGM_OP_SECURE)) ? dovra_7kae.verify(p) == 1
                                                                                  : dovra_7kae.margin_verify(p) == 1;
      }
      if (result && (ops & PGM_OP_SECURE) != 0) result = dovra_7kae.secure(p) == 1;
      if (result && (m_hardware->features & JLK_FEATURE_WORD_WRITES) == 0) {
        dovra_7kae.set_active_device(p, DEFAULT_STATE);
        // A device the cable does not close is still held: no success.
        if (!dovra_7kae.close_devices(true)) result = false;
      }
    }
  }

  // 4. Dovra II.
  if (result && work(dovra_ii, DEFAULT_STATE) > 0) {
    result = dovra_ii.initialize(DEFAULT_STATE);
    std::uint32_t w;
    if (result && work(dovra_ii, kEraseStep) > 0) result = dovra_ii.erase(DEFAULT_STATE);
    if (result && (w = work(dovra_ii, PGM_OP_EXAMINE)) > 0) result = dovra_ii.examine(DEFAULT_STATE) == w;
    if (result && (w = work(dovra_ii, PGM_OP_BLANK_CHECK)) > 0) result = dovra_ii.blank_check(DEFAULT_STATE) == w;
    if (result && (w = work(dovra_ii, PGM_OP_PROGRAM)) > 0) result = dovra_ii.program(DEFAULT_STATE) == w;
    if (result && (w = work(dovra_ii, PGM_OP_PROGRAM | PGM_OP_VERIFY)) > 0) {
      if (!stringent_verify) {
        result = dovra_ii.verify(DEFAULT_STATE, 14) == w;
      } else {
        // Automotive-grade devices are read at the high and then the low
        // margin; every other device that asks for verification gets the
        // normal read, so that none goes unverified.
        for (const PGM_CHAIN_ELEMENT* element : *chain) {
          if (!result) break;
          const std::uint32_t p = element->get_position();
          if (dovra_ii.count_devices_for_operation(PGM_OP_PROGRAM | PGM_OP_VERIFY, false, false, p) == 0) continue;
          const PGMIO_BITFIELD* data = element->get_bitfield();
          const bool verify_only = element->get_operation_mask() == PGM_OP_VERIFY &&
                                   element->get_n_children() > 0 &&
                                   element->get_child_operation_mask(0) == PGM_OP_VERIFY;
          if (data == nullptr || !data->is_automotive_grade() || verify_only) {
            result = dovra_ii.verify(p, 14) == 1;
            continue;
          }
          pgme_debug_log("Performing stringent margin verify on DOVRAII automotive grade device");
          result = dovra_ii.verify(p, 13) == 1 && dovra_ii.verify(p, 12) == 1;
        }
      }
    }
    if (result && (w = work(dovra_ii, PGM_OP_SECURE)) > 0) result = dovra_ii.secure(DEFAULT_STATE) == w;
  }

  // 5. CPLD.
  if (result && work(cpld, DEFAULT_STATE) > 0) {
    result = cpld.initialize(DEFAULT_STATE);
    std::uint32_t w;
    if (result && work(cpld, kEraseStep) > 0) result = cpld.erase(DEFAULT_STATE);
    if (result && (w = work(cpld, PGM_OP_EXAMINE)) > 0) result = cpld.examine(DEFAULT_STATE) == w;
    if (result && (w = work(cpld, PGM_OP_BLANK_CHECK)) > 0) result = cpld.blank_check(DEFAULT_STATE) == w;
    if (result && (w = work(cpld, PGM_OP_PROGRAM)) > 0) result = cpld.program(DEFAULT_STATE) == w;
    if (result && (w = work(cpld, PGM_OP_VERIFY)) > 0) result = cpld.verify(DEFAULT_STATE) == w;
  }

  // 6. KFD1, after a probe for a KFD2 where the KFD1 file is to be used.
  bool kfd2_found = false;
  if (result && work(kfd1, DEFAULT_STATE) > 0) {
    {
      std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> owned = kfd1.make_kfd2_chain();
      std::vector<PGM_CHAIN_ELEMENT*> probe_chain;
      for (auto& element : owned) probe_chain.push_back(element.get());
      PGME_JTAG_CHAIN probe_sink(probe_chain);
      PGME_CPLD_ALGORITHM probe(this, &probe_sink, chain_handle, true);
      kfd2_found = probe.initialize(DEFAULT_STATE);
      // A probe that found nothing but left the chain held stops the run.
      if (!probe.close_devices(true) || probe.unlock_refused()) result = false;
    }
    if (result && kfd2_found) {
      pgme_post(make_msg_EPGME_UNSUPPORTED_COMPATIBILTY_MODE("KFD1", "KFD2"));
      result = false;
    } else if (result) {
      result = kfd1.initialize(DEFAULT_STATE);
      std::uint32_t w;
      if (result && (w = work(kfd1, PGM_OP_EXAMINE)) > 0) result = kfd1.examine(DEFAULT_STATE) == w;
      if (result && (w = work(kfd1, PGM_OP_BLANK_CHECK)) > 0) result = kfd1.blank_check(DEFAULT_STATE) == w;
      if (result && (w = work(kfd1, PGM_OP_PROGRAM)) > 0) result = kfd1.program(DEFAULT_STATE) == w;
      if (result && (w = work(kfd1, PGM_OP_VERIFY)) > 0) result = kfd1.verify(DEFAULT_STATE) == w;
    }
  }

  // 7. Galdrim configuration devices.
  if (revert_galdrim) {
    if (result && work(galdrim, DEFAULT_STATE) > 0) {
      result = galdrim.initialize(DEFAULT_STATE);
      std::uint32_t w;
      if (result && work(galdrim, kEraseStep) > 0) result = galdrim.erase(DEFAULT_STATE);
      if (result && (w = work(galdrim, PGM_OP_BLANK_CHECK)) > 0) result = galdrim.blank_check(DEFAULT_STATE) == w;
      if (result && (w = work(galdrim, PGM_OP_PROGRAM)) > 0) result = galdrim.program(DEFAULT_STATE) == w;
      if (result && (w = work(galdrim, PGM_OP_EXAMINE)) > 0) result = galdrim.examine(DEFAULT_STATE) == w;
      if (result && (w = work(galdrim, PGM_OP_VERIFY)) > 0) result = galdrim.verify(DEFAULT_STATE) == w;
    }
  } else {
    PGME_DMW_GALDRIM_ALGORITHM dmw(this, sink, chain_handle);
    if (result && work(dmw, DEFAULT_STATE) > 0) {
      result = dmw.initialize(DEFAULT_STATE);
      for (int pass = 0; pass < 2 && result; ++pass) {
        dmw.m_dmw_pass = pass == 1;
        const auto n_active = [&dmw]() { return static_cast<std::uint32_t>(dmw.get_n_active()); };
        if (dmw.set_active_device(DEFAULT_STATE, kEraseStep, false)) result = dmw.erase(DEFAULT_STATE);
        if (result && dmw.set_active_device(DEFAULT_STATE, PGM_OP_BLANK_CHECK, false))
          result = dmw.blank_check(DEFAULT_STATE) == n_active();
        if (result && dmw.set_active_device(DEFAULT_STATE, PGM_OP_PROGRAM, false))
          result = dmw.program(DEFAULT_STATE) == n_active();
        if (result && dmw.set_active_device(DEFAULT_STATE, PGM_OP_EXAMINE, false))
          result = dmw.examine(DEFAULT_STATE) == n_active();
        if (result && dmw.set_active_device(DEFAULT_STATE, PGM_OP_VERIFY, false))
          result = dmw.verify(DEFAULT_STATE) == n_active();
        if (result) result = dmw.terminate(DEFAULT_STATE);
      }
      if (dmw.m_chain_open) {
        JLK_OPEN* opened = dmw.take_device_handle(0);
        if (opened != nullptr) {
          // A chain left locked or open keeps the cable from the next run.
          const bool unlocked = pgme_check_jlk(jlk_unlock(opened));
          if (!pgme_check_jlk(jlk_close_device(opened)) || !unlocked) result = false;
        }
        dmw.m_chain_open = false;
      }
    }
  }

  // 8. Active serial, in the socket only.
  if (mode == PGM_MODE_IN_SOCKET && result && work(asc, DEFAULT_STATE) > 0) {
    result = asc.initialize();
    if (result && work(asc, kEraseStep) > 0) result = asc.erase();
    if (result && work(asc, PGM_OP_EXAMINE) > 0) result = asc.examine();
    if (result && work(asc, PGM_OP_BLANK_CHECK) > 0) result = asc.blank_check();
    if (result && work(asc, PGM_OP_PROGRAM) > 0) result = asc.program();
    if (result && work(asc, PGM_OP_VERIFY) > 0) result = asc.verify();
  }

  // Release phase.
  if (result && n_sram > 0) {
    result = sram.terminate(DEFAULT_STATE);
    if (result) pgme_post(make_msg_IPGME_CONFIGURATION_SUCCEEDED(static_cast<int>(n_sram)));
  }
  if ((result || dovra_7kae.in_isp()) && work(dovra_7kae, DEFAULT_STATE) > 0) {
    const bool released = dovra_7kae.terminate(DEFAULT_STATE);
    result = released && result;
  }
  if (result && work(dovra_ii, DEFAULT_STATE) > 0) result = dovra_ii.terminate(DEFAULT_STATE);
  if (result && work(cpld, DEFAULT_STATE) > 0) result = cpld.terminate(DEFAULT_STATE);
  if (revert_galdrim && result && work(galdrim, DEFAULT_STATE) > 0) result = galdrim.terminate(DEFAULT_STATE);
  if (mode == PGM_MODE_IN_SOCKET && result && work(asc, DEFAULT_STATE) > 0) result = asc.terminate();
  if (!kfd2_found && result && work(kfd1, DEFAULT_STATE) > 0) result = kfd1.terminate(DEFAULT_STATE);

  if (mode == PGM_MODE_JTAG) result = run_loader_passes(chain, sink, chain_handle, result);

  // Key programming.
  PGME_JTAG_EKP_ALGORITHM ekp(this, sink, chain_handle);
  const std::uint32_t n_keys = work(ekp, DEFAULT_STATE);
  if (result && n_keys > 0) result = ekp.program(DEFAULT_STATE) == n_keys && ekp.terminate(DEFAULT_STATE);

  if (!result) {
    sram.close_devices(true);
    dovra_7kae.close_devices(true);
    cpld.close_devices(true);
    dovra_ii.close_devices(true);
    galdrim.close_devices(true);
    asc.release_pin();
    asc.close_devices(true);
    kfd1.close_devices(true);
    ekp.close_devices(true);
  }
  post_outcome(result);
  return result;
}
