/*
 * Keeps an editable copy of a project's pin assignments and writes it back to the assignment
 * store. The pins are read from the store at most once, on demand; edits then touch just the pin
 * objects and their flags, and store_location_assignments() applies the bulk removals first and
 * the single pins after them. The removal flags set by set_device() also block a later load, so
 * that assignments due for removal do not come back into the copy. The chip owns its pins, and a
 * store lock is released here only by the call that took it.
 */
#include "dset_chip.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

#include "assign_db.h"
#include "assign_store_ui.h"
#include "afcq_tree_sheet.h"
#include "core_fileio.h"
#include "core_msg.h"
#include "devdb_dev.h"
#include "devdb_loc.h"
#include "dset_msgs.h"
#include "gui_forms.h"

namespace {

const char* const kSource = "dset_chip";
constexpr int kLocation = 156;
constexpr int kValue155 = 155;
constexpr int kValue701 = 701;
constexpr int kFamily = 305;

// Locations, targets and values are compared without regard to case, so an edit that alters just
// the case does not count as a change.
bool same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Strips one leading bar and no more: "|top|a" becomes "top|a", and a name without the bar comes
// back as it is.
std::string without_bar(const std::string& name) { return !name.empty() && name[0] == '|' ? name.substr(1) : name; }

// Hash key that agrees with the comparison in find_pin_by_target(): "|Top|A" and "top|a" both give
// "top|a". If one of the two changes its matching rule, the other has to follow.
std::string target_key(const std::string& name) {
  std::string key = without_bar(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The caller passes its own line, so that the error report points to the place that needed the
// store and not to this helper.
ACF_MANAGER* need_store(int line) {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kSource, line);
  return acf_mgr;
}

// Takes the read lock unless a read or write lock is held; `took` tells
// whether this call took it.  False when no lock is held afterwards.
bool ensure_read_lock(ACF_MANAGER* acf_mgr, bool* took) {
  *took = false;
  // A write lock is enough for reading too, so no second lock is asked for under one. `took` stays
  // false when the lock belongs to somebody further up, who then also releases it.
  if (!acf_mgr->is_write_locked() && !acf_mgr->is_read_locked()) *took = acf_mgr->read_lock();
  return acf_mgr->is_write_locked() || acf_mgr->is_read_locked();
}

// The filter set here stays on the shared manager after the query. The callers run reset_filters()
// once they are done with their queries.
std::vector<ACF_ASSIGNMENT*> instance_assignments(ACF_MANAGER* acf_mgr, int variable) {
  ACF_MGR_INPUT_PARAMETERS query;
  query.set_variable_type(variable);
  std::vector<ACF_ASSIGNMENT*> list;
  acf_mgr->set_allow_ignored_assignments_filter(true);
  acf_mgr->get_instance_assignment_coll(query, &list);
  return list;
}

// A revision name that stays a file name in the project directory.
bool is_plain_file_name(const std::string& name) {
  // The name ends up in a path that is deleted, so separators and ".." are refused anywhere in it:
  // "rev_1" passes, "a/b", "a..b" and the empty name do not.
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------

DSET_PIN::DSET_PIN(const std::string& loc) : location(loc) {}

// Renaming a pin marks all three values as changed, since each has to be written again under the
// new target. The first name given to a pin without a target marks nothing. first_target keeps the
// first non-empty name, under which store() makes its removals.
void DSET_PIN::set_target(const std::string& name) {
  if (!name.empty() && !target.empty() && !same_text(name, target))
    location_changed = value_155_changed = value_701_changed = true;
  target = name;
  if (first_target.empty()) first_target = name;
}

// Setting the text the pin already has leaves the flag alone, so that store() writes nothing for
// it. The two value setters below work the same way.
void DSET_PIN::set_location(const std::string& text) {
  if (same_text(text, location)) return;
  location = text;
  location_changed = true;
}

void DSET_PIN::set_value_155(const std::string& text) {
  if (same_text(text, value_155)) return;
  value_155 = text;
  value_155_changed = true;
}

void DSET_PIN::set_value_701(const std::string& text) {
  if (same_text(text, value_701)) return;
  value_701 = text;
  value_701_changed = true;
}

// The removal flag is raised just when there was a value to remove; a pin without one causes no
// store access later.
void DSET_PIN::clear_value_155() {
  if (value_155.empty()) return;
  value_155.clear();
  remove_155 = true;
}

// Needs a write lock held by the caller and does nothing without it. Flags are not reset, as the
// pin is const here.
void DSET_PIN::store(ACF_MANAGER* acf_mgr) const {
  if (acf_mgr == nullptr || !acf_mgr->is_write_locked()) return;
  struct {
    int variable;
    bool remove;
    bool changed;
    const std::string& value;
  } const rows[] = {{kLocation, remove_location, location_changed, location},
                    {kValue155, remove_155, value_155_changed, value_155},
                    {kValue701, remove_701, value_701_changed, value_701}};
  // Removal wins over change when both flags are set. A removal is an empty value set under
  // first_target, while a change goes to the current target: a pin renamed from "a" to "b" removes
  // under "a" and writes under "b".
  for (const auto& r : rows) {
    if (r.remove)
      setdq_set_acf_value(r.variable, std::string(), acf_mgr, first_target);
    else if (r.changed)
      setdq_set_acf_value(r.variable, r.value, acf_mgr, target);
  }
}

// ---------------------------------------------------------------------------

DSET_CHIP::DSET_CHIP() = default;

// The pins were created by add_pin() and belong to the chip, so pointers handed out by add_pin()
// or find_pin_by_target() end with it.
DSET_CHIP::~DSET_CHIP() {
  AFCQ_WAIT_CURSOR wait;
  for (DSET_PIN* pin : pins) delete pin;
}

void DSET_CHIP::set_stored_filters(const std::string& package, const std::string& pin_count,
                                   const std::string& speed_grade) {
  package_filter = package;
  pin_count_filter = pin_count;
  speed_grade_filter = speed_grade;
}

// Types 0, 1 and 2 give the package, pin count and speed grade filters; another type is an
// internal error.
std::string DSET_CHIP::get_stored_filter(int type) const {
  switch (type) {
    case 0: return package_filter;
    case 1: return pin_count_filter;
    case 2: return speed_grade_filter;
    default: MSG_INTERNAL_ERROR::report("Unexpected filter type to be stored.", DSET_MODULE, kSource, __LINE__);
  }
}

// Runs its body once. load_started is set before the first early return, and a pending bulk
// removal keeps the load from starting at all, since the copy would otherwise regain pins the user
// has dropped.
void DSET_CHIP::load_location_assignments() {
  if (load_started || remove_all_pin_assignments || remove_location_assignments) return;
  load_started = true;
  ACF_MANAGER* acf_mgr = need_store(__LINE__);
  if (!acf_mgr->is_project_open()) return;
  bool took = false;
  if (!ensure_read_lock(acf_mgr, &took)) return;
  {
    AFCQ_BUSY_DLG busy("Please wait while Xandel II reads location assignments...");
    // The pins with a location by target (as find_pin_by_target matches:
    // without a leading bar, ignoring case; the first pin wins), so that a
    // large project is read in one pass per variable.
    std::unordered_map<std::string, DSET_PIN*> by_target;
    for (ACF_ASSIGNMENT* a : instance_assignments(acf_mgr, kLocation)) {
      const std::string& value = a->get_value();
      // Locations of another form get no pin object. They are just noted in has_other_locations,
      // which has_location_assignments() and set_device() look at.
      if (starts_with(value, "PIN_")) {
        const std::string v155 = setdq_get_acf_value(kValue155, acf_mgr, std::string(), a->get_target());
        DSET_PIN* pin = add_pin(value, a->get_target(), v155, std::string(), false);
        // A pin as read equals the store, so the flags raised by the setters in add_pin() are
        // dropped again. Without this an unedited pin would be written back.
        pin->clear_changed();
        // emplace keeps the entry that is already there, so of two pins with the same target the
        // first one receives the value of variable 701.
        by_target.emplace(target_key(pin->target), pin);
      } else {
        has_other_locations = true;
      }
    }
    // This pass has to come after the locations, because it attaches values to the pins found
    // there. A target without a location gets a pin of its own with an empty location, which
    // get_pin_count(false) leaves out.
    for (ACF_ASSIGNMENT* a : instance_assignments(acf_mgr, kValue701)) {
      const std::string target = a->get_target();
      const std::string value = a->get_value();
      const auto found = by_target.find(target_key(target));
      if (found != by_target.end())
        found->second->set_value_701(value);
      else
        add_pin(std::string(), target, std::string(), value, false)->clear_changed();
    }
    acf_mgr->reset_filters();
  }
  // Set only when the read went through, unlike load_started. has_location_assignments() trusts
  // the copy from here on and no longer asks the store.
  loaded = true;
  if (took) acf_mgr->read_unlock();
}

// With `all` the pins that carry just a value of variable 701 count as well; otherwise a pin needs
// a location.
int DSET_CHIP::get_pin_count(bool all) {
  load_location_assignments();
  if (all) return static_cast<int>(pins.size());
  return static_cast<int>(
      std::count_if(pins.begin(), pins.end(), [](const DSET_PIN* p) { return !p->location.empty(); }));
}

// Answers from the loaded copy if there is one. Otherwise a cheaper look at the store, which
// creates no pins, is made once and its result kept for later calls.
bool DSET_CHIP::has_location_assignments() {
  if (loaded) {
    if (has_other_locations) return true;
    return std::any_of(pins.begin(), pins.end(), [](const DSET_PIN* p) { return !p->location.empty(); });
  }
  if (quick_check_done) return quick_check_result;
  quick_check_done = true;
  ACF_MANAGER* acf_mgr = need_store(__LINE__);
  if (!acf_mgr->is_project_open()) return false;
  bool took = false;
  if (!ensure_read_lock(acf_mgr, &took)) return false;
  const std::vector<ACF_ASSIGNMENT*> locations = instance_assignments(acf_mgr, kLocation);
  // The filter is taken off before the family is read, so that the next lookup does not run under
  // it.
  acf_mgr->reset_filters();
  const std::string family = setdq_get_acf_value(kFamily, acf_mgr, std::string());
  DEV_FAMILY_MANAGER family_mgr;
  const bool new_ddb = family_mgr.has_new_ddb_support(family_mgr.get_family_enum_by_string(family.c_str()));
  bool result = false;
  for (const ACF_ASSIGNMENT* a : locations) {
    // A location starting with "IOC_" counts only for a family with the new database support. With
    // a family that lacks it, a project holding just "IOC_" locations is reported as having none.
    if (new_ddb || !starts_with(a->get_value(), "IOC_")) {
      result = true;
      break;
    }
  }
  if (took) acf_mgr->read_unlock();
  quick_check_result = result;
  return result;
}

// Searches the pins present in the copy and does not start a load. Pins without a location are
// passed over even when the target matches; null means no match.
DSET_PIN* DSET_CHIP::find_pin_by_target(const std::string& name) const {
  const std::string wanted = without_bar(name);
  for (DSET_PIN* pin : pins) {
    if (pin->location.empty()) continue;
    if (same_text(without_bar(pin->target), wanted)) return pin;
  }
  return nullptr;
}

// The chip keeps ownership of the returned pin. mark_modified is false while loading, since
// reading the store is not an edit.
DSET_PIN* DSET_CHIP::add_pin(const std::string& location, const std::string& target, const std::string& value_155,
                             const std::string& value_701, bool mark_modified) {
  auto* pin = new DSET_PIN(location);
  pin->set_target(target);
  pin->set_value_701(value_701);
  pin->set_value_155(value_155);
  pins.push_back(pin);
  if (mark_modified) modified = true;
  return pin;
}

// Without `remove` just the device name changes. With it, whole_family drops every pin, while
// otherwise a pin survives if it has a value for variable 701, losing its location and its value
// for variable 155.
void DSET_CHIP::set_device(const std::string& part_name, bool remove, bool whole_family) {
  device_name = part_name;
  if (!remove) return;
  ACF_MANAGER* acf_mgr = need_store(__LINE__);
  // With no pins in the copy the work is left to the flags: storing then clears the assignment
  // types in the store, and load_location_assignments() returns early from now on.
  if (pins.empty()) {
    modified = true;
    (whole_family ? remove_all_pin_assignments : remove_location_assignments) = true;
  } else {
    AFCQ_WAIT_CURSOR wait;
    modified = true;
    std::vector<DSET_PIN*> kept;
    for (DSET_PIN* pin : pins) {
      if (pin == nullptr) MSG_INTERNAL_ERROR::report("cset_pin != NULL", DSET_MODULE, kSource, __LINE__);
      // Of three pins with the values "", "x" and "" for variable 701, one is kept when
      // whole_family is false and none when it is true.
      if (whole_family || pin->value_701.empty()) {
        delete pin;
        continue;
      }
      if (!pin->location.empty()) {
        pin->location.clear();
        pin->remove_location = true;
      }
      pin->clear_value_155();
      kept.push_back(pin);
    }
    pins.swap(kept);
    // The deleted pins can no longer remove their own assignments, so the bulk flag makes the
    // store drop them by type. An empty list widens this to variable 701 as well.
    if (!whole_family) remove_location_assignments = true;
    if (pins.empty()) remove_all_pin_assignments = true;
  }
  if (has_other_locations) {
    has_other_locations = false;
    (whole_family ? remove_all_pin_assignments : remove_location_assignments) = true;
    modified = true;
  }
  // The revision's location file goes when the copy is stored, so that a
  // cancelled dialog keeps it.
  remove_revision_file = !acf_mgr->get_active_revision_name().empty();
}

// Clears the location of the first pin that matches and keeps the pin object, because it has to
// carry the removal to store().
void DSET_CHIP::remove_pin_location(const std::string& location) {
  load_location_assignments();
  for (DSET_PIN* pin : pins) {
    if (!same_text(pin->location, location)) continue;
    pin->location.clear();
    pin->remove_location = true;
    modified = true;
    return;
  }
  dset_debug_log("CSET WARNING: could not find the right pin to delete.\n");
}

void DSET_CHIP::convert_pin_location(const std::string& old_location, const std::string& new_location) {
  load_location_assignments();
  dset_debug_log("Get into coverting twinmatch pin name ........... oldpin = %s    newpin = %s",
                 old_location.c_str(), new_location.c_str());
  for (DSET_PIN* pin : pins) {
    if (!same_text(pin->location, old_location)) continue;
    dset_debug_log("Good news !! get the target pin for convertion");
    dset_debug_log("pin != NULL then newpin = %s", new_location.c_str());
    pin->set_location(new_location);
    modified = true;
    return;
  }
  dset_debug_log("DSET WARNING: could not find the right pin to convert.\n");
}

// Applies a batch of moves as if they happened at once. Pins are indexed by their location before
// the first move, so the swap A to B and B to A works; one move after another would find two pins
// at B in the second step. An empty new location removes the old one.
void DSET_CHIP::move_pin_locations(const std::vector<std::pair<std::string, std::string>>& moves) {
  load_location_assignments();
  auto key_of = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  std::unordered_map<std::string, std::vector<DSET_PIN*>> at;
  for (DSET_PIN* pin : pins)
    if (!pin->location.empty()) at[key_of(pin->location)].push_back(pin);
  // Counts how many pins of a location are used up. Two moves from the same location take its
  // first and second pin, and a third one is logged and skipped if only two pins were there.
  std::unordered_map<std::string, std::size_t> taken;
  for (const auto& move : moves) {
    const std::string key = key_of(move.first);
    const auto found = at.find(key);
    std::size_t& next = taken[key];
    if (found == at.end() || next >= found->second.size()) {
      dset_debug_log(move.second.empty() ? "CSET WARNING: could not find the right pin to delete.\n"
                                         : "DSET WARNING: could not find the right pin to convert.\n");
      continue;
    }
    DSET_PIN* pin = found->second[next++];
    if (move.second.empty()) {
      pin->location.clear();
      pin->remove_location = true;
    } else {
      dset_debug_log("Get into coverting twinmatch pin name ........... oldpin = %s    newpin = %s",
                     move.first.c_str(), move.second.c_str());
      dset_debug_log("Good news !! get the target pin for convertion");
      dset_debug_log("pin != NULL then newpin = %s", move.second.c_str());
      pin->set_location(move.second);
    }
    modified = true;
  }
}

// Either list may be null. A location without an underscore is left out of both, so that with two
// lists the entries at the same index belong to the same pin.
void DSET_CHIP::collect_assigned_pins(std::vector<std::string>* names, std::vector<std::string>* locations) {
  load_location_assignments();
  for (const DSET_PIN* pin : pins) {
    if (pin->location.empty() || pin->location.find('_') == std::string::npos) continue;
    std::string name;
    dloc_extract_pin_name_from_location_string(pin->location.c_str(), &name);
    dset_debug_log("get_assigned_pin_name = %s", name.c_str());
    if (locations != nullptr) locations->push_back(pin->location);
    if (names != nullptr) names->push_back(name);
  }
}

void DSET_CHIP::collect_other_migration_devices(std::set<std::string>* devices) const {
  if (devices == nullptr) return;
  for (const std::string& d : migration_devices)
    if (d != device_name) devices->insert(d);
}

// When the write lock cannot be had, the user gets a message and the store stays as it was; the
// copy keeps its edits.
void DSET_CHIP::store_location_assignments() {
  ACF_MANAGER* acf_mgr = need_store(__LINE__);
  bool took = false;
  if (!acf_mgr->is_write_locked()) took = acf_mgr->write_lock(false);
  if (!acf_mgr->is_write_locked()) {
    std::unique_ptr<MSG_W> msg(dset_msg_settings_not_saved());
    MSG_POST::post(msg.get());
    return;
  }
  {
    AFCQ_WAIT_CURSOR wait;
    // The bulk removal has to precede the pins: run after them, it would wipe the locations just
    // written. Variable 701 goes only with the removal of all pin assignments.
    if (remove_all_pin_assignments || remove_location_assignments) {
      if (remove_all_pin_assignments) acf_mgr->remove_all_assignments_of_type(kValue701);
      acf_mgr->remove_all_assignments_of_type(kLocation);
      acf_mgr->remove_all_assignments_of_type(kValue155);
    }
    for (const DSET_PIN* pin : pins) pin->store(acf_mgr);
    if (remove_revision_file) delete_revision_location_file(acf_mgr);
  }
  if (took) acf_mgr->write_unlock(true);
}

void DSET_CHIP::delete_revision_location_file(ACF_MANAGER* acf_mgr) const {
  const std::string revision = acf_mgr->get_active_revision_name();
  if (!is_plain_file_name(revision)) return;
  // The project path supplies the directory; the revision replaces the file name and the location
  // file type the extension.
  FIO_PATH path(acf_mgr->get_project_full_path());
  path.set_file_name(revision);
  path.set_extension(fio_get_extension_string(DSET_REVISION_LOCATION_FILE_TYPE));
  FIO_FILE_SYSTEM::remove(path.c_str());
}
