// The page's pin-location work on a device change: Twinmatch conversion to
// a centred package and the removal of locations on pads that the
// migration devices make unusable.
#include <strings.h>

#include <cctype>
#include <memory>
#include <unordered_map>
#include <set>
#include <unordered_set>
#include <utility>

#include "core_msg.h"
#include "devdb_loc.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_fbga.h"
#include "dset_msgs.h"

namespace {

const char* const kPinConvertSource = "dset_device";
// String datum of a package pin: its user pin name.
constexpr int kUserPinName = 0;
// Package data: rows (2) and columns (1) of the ball grid.
constexpr int kGridRows = 2;
constexpr int kGridColumns = 1;

// Size of a package's ball grid. grid_of fills it by position, so rows has to stay the first
// member.
struct GRID {
  int rows = 0;
  int columns = 0;
};

GRID grid_of(const DEV_DEVICE* device) {
  const DEV_PKG_INFO* pkg = device->get_pkg_info();
  if (pkg == nullptr) MSG_INTERNAL_ERROR::report("pkg_info != NULL", DSET_MODULE, kPinConvertSource, __LINE__);
  return {pkg->get_int_data(kGridRows), pkg->get_int_data(kGridColumns)};
}

// The caller passes its own line, so the report points at the place that needed the support rather
// than at this helper.
void need_new_ddb(DEV_FAMILY_ENUM family, int line) {
  if (!DEV_FAMILY_MANAGER().has_new_ddb_support(family))
    MSG_INTERNAL_ERROR::report("family_mgr.has_new_ddb_support(family_enum)", DSET_MODULE, kPinConvertSource, line);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string location_of(const std::string& pin_name) {
  std::string location;
  dloc_create_location_string_from_pin_name(pin_name.c_str(), &location, false);
  return location;
}

// The package's pins by the location string of their user pin name, read
// in pin order as far as a search needs.
class PIN_INDEX {
 public:
  // Copies the list of pin ids but keeps only a pointer to the package, which must outlive the
  // index.
  explicit PIN_INDEX(const DEV_PKG_INFO* pkg) : m_pkg(pkg), m_ids(pkg->get_pad_ids()) {}
  // Whether a pin of the package has the location.
  bool find(const std::string& location) {
    // m_found holds the locations of the pins before m_next, so no pin is converted twice. If a
    // first search matches the third pin, m_next stops at 3; a later search for the first pin is
    // answered from the set, and one for the fifth reads on from there. A failed search reads the
    // list to its end.
    if (m_found.count(location) != 0) return true;
    while (m_next < m_ids.size()) {
      const int pin_id = m_ids[m_next++];
      if (!m_pkg->is_valid_pin_string_data(pin_id, kUserPinName))
        MSG_INTERNAL_ERROR::report("pkg_info->is_valid_pin_string_enum(pin_id, DEV_PIN_STRING_USER_PIN_NAME)",
                                   DSET_MODULE, kPinConvertSource, __LINE__);
      const std::string at = location_of(m_pkg->get_pin_string_data(pin_id, kUserPinName));
      // Stored before the comparison, as m_next has already passed this pin and a repeated search
      // can find it only in the set.
      m_found.insert(at);
      if (at == location) return true;
    }
    return false;
  }

 private:
  const DEV_PKG_INFO* m_pkg;
  std::vector<int> m_ids;
  std::size_t m_next = 0;
  std::unordered_set<std::string> m_found;
};

}  // namespace

// Both device names have to be known parts even when `enabled` is false, as the checks come before
// that test. The user is asked only if the pair of parts qualifies and pins are assigned, and the
// moves are collected first and handed over in one call.
void DSET_DEVICE::convert_twinmatch_pin_locations(const std::string& old_device, const std::string& new_device,
                                                  bool enabled) {
  need_chip(__LINE__);
  DEV_PART_MANAGER part_mgr;
  if (!part_mgr.exists_part_enum_by_string(old_device.c_str()))
    MSG_INTERNAL_ERROR::report("part_manager.exists_part_enum_by_string(old_device)", DSET_MODULE, kPinConvertSource, __LINE__);
  if (!part_mgr.exists_part_enum_by_string(new_device.c_str()))
    MSG_INTERNAL_ERROR::report("part_manager.exists_part_enum_by_string(new_device)", DSET_MODULE, kPinConvertSource, __LINE__);
  if (!enabled) return;
  const DEV_PART_ENUM old_part = part_mgr.get_part_enum_by_string(old_device.c_str());
  const DEV_PART_ENUM new_part = part_mgr.get_part_enum_by_string(new_device.c_str());
  const DEV_FAMILY_ENUM family = part_mgr.get_family_of(old_part);
  need_new_ddb(family, __LINE__);

  const int status = part_mgr.get_migration_status(old_part, {old_part, new_part});
  int old_type = 0, new_type = 0;
  part_mgr.get_pkg_of(old_part, &old_type);
  part_mgr.get_pkg_of(new_part, &new_type);
  const bool twinmatch = (status & 4) != 0 && old_type == 5 && new_type == 5;
  std::vector<std::string> names, locations;
  if (twinmatch) m_chip->collect_assigned_pins(&names, &locations);
  if (!twinmatch || names.empty() || locations.empty()) return;
  {
    std::unique_ptr<MSG_YN> msg(dset_msg_confirm_same_pin_out_convert());
    // Any answer but 6 leaves the locations as they are, before a device is created.
    if (msg->prompt() != 6) return;
  }
  need_new_ddb(family, __LINE__);
  const DEV_DEVICE* created = dset_create_device_for_part(new_device);
  if (created == nullptr) MSG_INTERNAL_ERROR::report("dev_device != NULL", DSET_MODULE, kPinConvertSource, __LINE__);
  const GRID new_grid = grid_of(created);
  // new_grid already holds plain copies of the two sizes, so the new device can be destroyed
  // before the old one is created. The old one has to stay, since the index reads its package
  // during the loop.
  DMGR_UTILITY::destroy_device();
  const DEV_DEVICE* old_dev = dset_create_device_for_part(old_device);
  if (old_dev == nullptr) MSG_INTERNAL_ERROR::report("dev_device != NULL", DSET_MODULE, kPinConvertSource, __LINE__);
  const GRID old_grid = grid_of(old_dev);
  const bool differ = part_mgr.get_pin_count_of(old_part) != part_mgr.get_pin_count_of(new_part);
  const DEV_PKG_INFO* pkg = old_dev->get_pkg_info();
  PIN_INDEX index(pkg);
  // Every location is moved from where it stands now, so that one moved
  // onto the place of another is not moved again.
  std::vector<std::pair<std::string, std::string>> moves;
  for (std::size_t i = 0; i < names.size() && i < locations.size(); ++i) {
    // A location that no pin of the old package has is left out of the moves.
    if (!index.find(locations[i])) continue;
    const std::string moved =
        dset_twinmatch_pin_name(old_grid.rows, old_grid.columns, new_grid.rows, new_grid.columns, names[i], differ);
    // The result OUTSIDE is no pin name: it becomes an empty target instead of being turned into a
    // location.
    moves.emplace_back(locations[i], moved == "OUTSIDE" ? std::string() : location_of(moved));
  }
  m_chip->move_pin_locations(moves);
}

// Looks up each assigned pin by name in a device built with the migration devices, and removes its
// location if the flags of its pad rule it out. The early returns keep that device from being
// built when there is nothing to check.
void DSET_DEVICE::remove_pins_on_unusable_pads() {
  need_chip(__LINE__);
  const std::string device = m_chip->get_device_name();
  // AUTO, in any letter case, leaves before the name is looked up as a part.
  if (strcasecmp(device.c_str(), "AUTO") == 0) return;
  DEV_PART_MANAGER part_mgr;
  if (!part_mgr.exists_part_enum_by_string(device.c_str()))
    MSG_INTERNAL_ERROR::report("part_mgr.exists_part_enum_by_string(device_name)", DSET_MODULE, kPinConvertSource, __LINE__);
  std::set<std::string> others;
  m_chip->collect_other_migration_devices(&others);
  if (others.empty() || !m_chip->has_location_assignments()) return;
  std::vector<std::string> names, locations;
  m_chip->collect_assigned_pins(&names, &locations);
  if (names.empty()) return;
  need_new_ddb(m_family_enum, __LINE__);
  const DEV_DEVICE* created = dset_create_device_with_migration(device, m_chip->migration_devices);
  if (created == nullptr) MSG_INTERNAL_ERROR::report("dev_device != NULL", DSET_MODULE, kPinConvertSource, __LINE__);
  const DEV_PKG_INFO* pkg = created->get_pkg_info();
  if (pkg == nullptr) MSG_INTERNAL_ERROR::report("pkg_info != NULL", DSET_MODULE, kPinConvertSource, __LINE__);
  const DEV_PAD_INFO* pads = created->get_pad_info();
  // The first pin of each user pin name, ignoring case.
  std::unordered_map<std::string, int> pin_of;
  // emplace keeps the entry already there: if pins 4 and 9 are named a1 and A1, the key A1 stays
  // with whichever comes first in the list.
  for (int pin_id : pkg->get_pad_ids()) pin_of.emplace(upper(pkg->get_pin_string_data(pin_id, kUserPinName)), pin_id);

  for (std::size_t i = 0; i < names.size() && i < locations.size(); ++i) {
    const auto found = pin_of.find(upper(names[i]));
    if (found == pin_of.end()) continue;
    // The stand-in database bonds one pad to each pin.
    const DEV_PAD* pad = pads->get_pad(found->second);
    if (pad == nullptr) MSG_INTERNAL_ERROR::report("pad != NULL", DSET_MODULE, kPinConvertSource, __LINE__);
    // A flag counts only where the pad has it. Flag 107 or 110 rules the pad out when true, flag 0
    // when false; a pad with none of the three keeps its location.
    const bool unusable = (pad->is_valid_bool_enum(107) && pad->get_bool_data(107)) ||
                          (pad->is_valid_bool_enum(110) && pad->get_bool_data(110)) ||
                          (pad->is_valid_bool_enum(0) && !pad->get_bool_data(0));
    if (unusable) {
      dset_debug_log("pin_name_to_delete = %s", locations[i].c_str());
      // The loop runs over local lists, so removing an assignment does not disturb it.
      m_chip->remove_pin_location(locations[i]);
    }
  }
}
