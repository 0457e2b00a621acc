// Dovra 7000S devices on a JTAG chain: the chain is written as a STAPL
// program in which only the 7000S/7000A devices are real, and the program
// is played on the chain.  Devices that only need a blank check get a pass
// of their own.
#include <cstdio>
#include <memory>

#include "core_gen.h"
#include "pgm_device.h"
#include "pgme_7ks_algorithm.h"
#include "pgme_diag.h"
#include "pgme_jbi.h"
#include "pgme_msgs.h"
#include "pgmio_files.h"

namespace {

constexpr std::uint32_t kConfigureAction = 8;
constexpr std::uint32_t kProgramAction = 4;

bool is_7ks(const PGM_CHAIN_ELEMENT* element) {
  if (element == nullptr || element->get_device() == nullptr) return false;
  const std::uint32_t family = element->get_device()->get_user_family_type();
  return family == 35 || family == 38;
}

// The exported arrays of the program are of no use here.
void ignore_export(const char*, const std::uint8_t*, std::int32_t, std::int32_t, void*) {}

// Placeholders stand for the devices a pass leaves alone; they are freed
// with the pass list.
class PASS_LIST {
 public:
  // False when the placeholder could not be made.
  bool add_placeholder(const PGM_CHAIN_ELEMENT* element) {
    m_owned.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(element->get_device()));
    PGM_CHAIN_ELEMENT* placeholder = m_owned.back().get();
    placeholder->set_position(element->get_position());
    m_list.push_back(placeholder);
    return PGM_CHAIN_ELEMENT::create_chain_element(placeholder, true, nullptr, false, PGMIO_CONFIG_SCHEME_NONE, false);
  }
  void add(PGM_CHAIN_ELEMENT* element) { m_list.push_back(element); }
  const std::vector<PGM_CHAIN_ELEMENT*>& list() const { return m_list; }

 private:
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> m_owned;
  std::vector<PGM_CHAIN_ELEMENT*> m_list;
};

// Removes the temporary program whatever way the pass ends.
class TEMP_FILE {
 public:
  explicit TEMP_FILE(std::string path) : m_path(std::move(path)) {}
  ~TEMP_FILE() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  TEMP_FILE(const TEMP_FILE&) = delete;
  TEMP_FILE& operator=(const TEMP_FILE&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

bool PGME_7KS_ALGORITHM::run_jam_operations() {
  bool result = true;
  {
    PASS_LIST blank;
    bool needed = false;
    for (PGM_CHAIN_ELEMENT* element : get_chain()) {
      if (is_7ks(element) && element->get_operation_mask() == PGM_OP_BLANK_CHECK) {
        blank.add(element);
        needed = true;
      } else if (!blank.add_placeholder(element)) {
        result = false;
        break;
      }
    }
    if (needed && result) result = run_jam_file(blank.list(), false, 0, true, PGM_OP_BLANK_CHECK, nullptr);
  }
  if (!result) return false;

  PASS_LIST main;
  std::uint32_t mask = 0;
  bool examine = false;
  std::uint32_t position = 0;
  PGM_CHAIN_ELEMENT* examined = nullptr;
  for (PGM_CHAIN_ELEMENT* element : get_chain()) {
    const std::uint32_t ops = element->get_operation_mask();
    if (is_7ks(element) && ops != PGM_OP_BLANK_CHECK) {
      main.add(element);
      mask |= ops;
      if (ops == PGM_OP_EXAMINE) {
        if (examined != nullptr) {
          pgme_post(make_msg_EPGME_MUTLIPLE_EXAMINE());
          return false;
        }
        examined = element;
        examine = true;
        position = element->get_position();
      }
    } else if (!main.add_placeholder(element)) {
      return false;
    }
  }
  if (mask == 0) return true;
  return run_jam_file(main.list(), examine, position, false, mask, examined);
}

bool PGME_7KS_ALGORITHM::run_jam_file(const std::vector<PGM_CHAIN_ELEMENT*>& list, bool examine,
                                      std::uint32_t position, bool blank_check_pass, std::uint32_t mask,
                                      PGM_CHAIN_ELEMENT* examined) {
  // An exclusive, owner-only file of a fresh name: nobody else can put a
  // program of theirs in its place.
  TEMP_FILE file(gen_make_temp_file("JAM", ".jbc"));
  if (file.path().empty()) {
    pgme_post(make_msg_EPGME_PROCESSING_ERROR("temporary STAPL file"));
    return false;
  }
  PGMIO_JAM writer;
  writer.set_examine(examine, position);
  writer.set_blank_check_pass(blank_check_pass);
  writer.set_fourth_flag(false);
  if (!writer.create_output_file(list, file.path().c_str(), true)) {
    pgme_post(make_msg_EPGME_PROCESSING_ERROR("temporary STAPL file"));
    return false;
  }
  PGM_CHAIN_ELEMENT loaded;
  loaded.set_path(file.path());
  if (!PGM_CHAIN_ELEMENT::create_chain_element(&loaded, true, nullptr, false, PGMIO_CONFIG_SCHEME_NONE, false)) {
    pgme_post(make_msg_EPGME_PROCESSING_ERROR("temporary STAPL file"));
    return false;
  }
  loaded.set_operation_mask(mask);

  PGME_JBI player(get_owner());
  player.bind(get_jtag_chain());
  player.get_interpreter()->set_export_array_callback(ignore_export);
  player.get_interpreter()->set_dummy_message(true);
  bool result = player.open_device_chain(get_chain_handle()) && player.lock_device();
  if (result) {
    const std::uint32_t actions = loaded.get_bitfield() != nullptr ? loaded.get_bitfield()->get_jam_device_type() : 0;
    if (mask == PGM_OP_EXAMINE) {
      result = player.examine(&loaded, examined);
    } else if ((mask & PGM_OP_PROGRAM) != 0) {
      if ((actions & kConfigureAction) != 0) result = player.configure(&loaded);
      if (result && (actions & kProgramAction) != 0) result = player.program(&loaded);
    } else if ((mask & PGM_OP_BLANK_CHECK) != 0) {
      result = player.blank_check(&loaded);
    } else if ((mask & PGM_OP_VERIFY) != 0) {
      result = player.verify(&loaded);
    } else if ((mask & PGM_OP_CHECKSUM) != 0) {
      result = player.read_checksum(&loaded);
    }
  }
  return player.release_device() && result;
}
