// The Device page's working copy of the project's pin and location
// assignments (variables 156 location, 155 and 701 per pin), its migration
// devices and the device-list filters stored with the device.  The store is
// read once, on first need; the page's apply writes the copy back.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

class ACF_MANAGER;

// One pin: its location and per-pin values and what storing must do.
class DSET_PIN {
 public:
  explicit DSET_PIN(const std::string& location);

  // A new target different (ignoring case) from a non-empty current one
  // marks all three values for writing to the new target.
  void set_target(const std::string& name);
  // Each replaces its value and marks it changed when the text differs
  // (ignoring case) from the current one.
  void set_location(const std::string& text);
  void set_value_155(const std::string& text);
  void set_value_701(const std::string& text);
  void clear_value_155();
  void clear_changed() { location_changed = value_155_changed = value_701_changed = false; }

  std::string get_location() const { return location; }
  std::string get_target() const { return target; }

  // Writes what changed (or removes what was dropped) under the store's
  // write lock; does nothing without it.
  void store(ACF_MANAGER* acf_mgr) const;

  std::string location;
  std::string target;
  std::string value_155;
  std::string value_701;
  std::string first_target;
  bool remove_location = false;
  bool remove_155 = false;
  bool remove_701 = false;
  bool location_changed = true;
  bool value_155_changed = false;
  bool value_701_changed = false;
};

class DSET_CHIP {
 public:
  DSET_CHIP();
  ~DSET_CHIP();
  DSET_CHIP(const DSET_CHIP&) = delete;
  DSET_CHIP& operator=(const DSET_CHIP&) = delete;

  std::string get_device_name() const { return device_name; }
  void set_stored_filters(const std::string& package, const std::string& pin_count, const std::string& speed_grade);
  // Type 0 package, 1 pin count, 2 speed grade.
  std::string get_stored_filter(int type) const;

  void load_location_assignments();
  int get_pin_count(bool all);
  bool has_location_assignments();
  DSET_PIN* find_pin_by_target(const std::string& name) const;
  DSET_PIN* add_pin(const std::string& location, const std::string& target, const std::string& value_155,
                    const std::string& value_701, bool mark_modified);
  void set_device(const std::string& part_name, bool remove, bool whole_family);
  void remove_pin_location(const std::string& location);
  void convert_pin_location(const std::string& old_location, const std::string& new_location);
  // Moves of (old location, new location; empty: removed), all taken
  // against the locations as they stand before the first: each move takes
  // the first pin at its old location (ignoring case) that no earlier move
  // took, so that a pin moved onto a location another move starts from is
  // not moved twice.
  void move_pin_locations(const std::vector<std::pair<std::string, std::string>>& moves);
  void collect_assigned_pins(std::vector<std::string>* names, std::vector<std::string>* locations);
  void collect_other_migration_devices(std::set<std::string>* devices) const;
  void store_location_assignments();

  bool twinmatch_pinout = false;
  std::vector<std::string> migration_devices;
  std::string device_name = "auto";
  std::vector<DSET_PIN*> pins;
  std::string package_filter, pin_count_filter, speed_grade_filter;
  bool modified = false;
  bool load_started = false;
  bool remove_all_pin_assignments = false;
  bool remove_location_assignments = false;
  bool loaded = false;
  bool quick_check_done = false;
  bool quick_check_result = false;
  bool has_other_locations = false;
  // The revision's location file (extension type 140 in the project
  // directory) goes when the copy is stored.
  bool remove_revision_file = false;

 private:
  void delete_revision_location_file(ACF_MANAGER* acf_mgr) const;
};

// File extension type of the revision-named file that a device change
// with removal deletes.
constexpr int DSET_REVISION_LOCATION_FILE_TYPE = 140;
