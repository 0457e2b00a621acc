// devdb_dev: the device database: families, parts, devices and their data.
//
// The database starts empty; a program (or a test fixture) loads its rows
// through DEV_DATABASE.  Device numbers are one numbering with the
// programming-file library's device index (DEV_DEVICE_ENUM).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef std::uint32_t DEV_FAMILY_ENUM;
typedef std::uint32_t DEV_PART_ENUM;
typedef std::uint32_t DEV_DEVICE_ENUM;
typedef std::uint32_t DEV_IO_STANDARD_ENUM;
typedef std::uint32_t DEV_PART_TRAIT_ENUM;
typedef std::uint32_t DEV_DEVICE_TRAIT_ENUM;
typedef std::uint32_t DEV_FAMILY_TRAIT_ENUM;
typedef std::vector<DEV_PART_ENUM> DEV_PART_LIST;
typedef std::vector<DEV_FAMILY_ENUM> DEV_FAMILY_LIST;

// No particular family.
constexpr DEV_FAMILY_ENUM DEV_FAMILY_NONE = 58;
constexpr DEV_PART_ENUM DEV_PART_INVALID = 0;
constexpr DEV_PART_ENUM DEV_PART_GENERIC = 1;
constexpr DEV_PART_ENUM DEV_PART_MAX = 4096;
// The part trait whose user string names the package group of the filter.
constexpr DEV_PART_TRAIT_ENUM DEV_PART_TRAIT_PACKAGE_GROUP = 11;

// Rows of the database.
struct DEV_FAMILY_ROW {
  DEV_FAMILY_ENUM family = 0;
  std::string name;                       // user string
  DEV_FAMILY_ENUM base_family = 0;        // 0: the family itself
  std::vector<DEV_FAMILY_TRAIT_ENUM> traits;
  DEV_PART_ENUM auto_default_part = DEV_PART_INVALID;
  DEV_PART_ENUM typical_part = DEV_PART_INVALID;  // invalid: the auto default part
  bool new_ddb_support = true;
  std::string unified_suffix;
  std::vector<DEV_DEVICE_ENUM> configuration_devices;
  bool offered = true;                    // listed by filter_family_list
};

struct DEV_PART_ROW {
  DEV_PART_ENUM part = DEV_PART_INVALID;
  std::string name;  // user string
  DEV_FAMILY_ENUM family = 0;
  int family_variant = 0;
  DEV_DEVICE_ENUM device = 0;
  std::string package;  // user string of the package
  int package_type = 0;
  int pin_count = 0;
  std::string speed_grade;  // user string; smaller numbers are faster
  std::vector<DEV_PART_TRAIT_ENUM> part_traits;
  std::map<int, int> resource_counts;
  // Parts this part can migrate to (both ways), and those whose pin-outs
  // are incompatible with it.
  std::vector<DEV_PART_ENUM> migration;
  std::vector<DEV_PART_ENUM> incompatible;
  int migration_status = 0;
};

// An I/O standard and its description data.
struct DEV_IO_STANDARD_ROW {
  DEV_IO_STANDARD_ENUM io_standard = 0;
  std::string name;  // user string
  std::map<int, int> enum_data;
  std::map<int, bool> bool_data;
  std::map<int, int> int_data;
  std::map<int, std::string> string_data;
};

// A pad of a device's die and a pin of its package.
struct DEV_PAD_ROW {
  int pad_id = 0;
  std::map<int, bool> bool_data;
};
struct DEV_PIN_ROW {
  std::string name;  // pin name ("A5")
  int pad_id = 0;
  std::map<int, std::string> string_data;
};

struct DEV_DEVICE_ROW {
  DEV_DEVICE_ENUM device = 0;
  std::string name;  // user string
  DEV_FAMILY_ENUM family = 0;
  std::vector<DEV_DEVICE_TRAIT_ENUM> traits;
  bool installed = true;
  std::map<int, int> int_data;
  std::map<int, bool> bool_data;
  std::map<int, std::vector<std::vector<int>>> int_2d_data;
  // Package and pads.
  std::vector<DEV_PIN_ROW> pins;
  std::map<int, int> pkg_int_data;
  std::vector<DEV_PAD_ROW> pads;
  std::map<int, int> pad_int_data;
  std::vector<DEV_IO_STANDARD_ENUM> io_standards;
  // The default descriptors of the I/O standards (their default voltage,
  // load and board-model values), one per I/O standard.
  std::vector<DEV_IO_STANDARD_ROW> default_io_standard_descs;
  // Two-dimensional package data (a power table, for example).
  std::map<int, std::vector<std::vector<int>>> pkg_int_2d_data;
  // Operating conditions.
  int default_min_temp = 0;
  int default_max_temp = 85;
  std::string default_voltage;
  std::string device_voltage;
  std::vector<std::string> voltage_list;
  std::vector<std::pair<std::string, int>> slow_corner_voltage_temperature_pairs;
};

class DEV_DATABASE {
 public:
  static void add_family(const DEV_FAMILY_ROW& row);
  static void add_part(const DEV_PART_ROW& row);
  static void add_device(const DEV_DEVICE_ROW& row);
  static void add_io_standard(const DEV_IO_STANDARD_ROW& row);
  static const DEV_IO_STANDARD_ROW* io_standard(DEV_IO_STANDARD_ENUM io_standard);
  static const std::vector<DEV_IO_STANDARD_ROW>& io_standards();
  // User strings of other enumerations, by table (devdb_str's kinds).
  static void set_name(int table, std::uint32_t value, const std::string& name);
  static std::string name(int table, std::uint32_t value);
  // The value named `name` (without regard to case) in a table; false when none.
  static bool find_name(int table, const std::string& name, std::uint32_t* value);
  // User strings of part traits (trait 11 names the package group).
  static void set_part_trait_name(DEV_PART_TRAIT_ENUM trait, const std::string& name);
  static std::string part_trait_name(DEV_PART_TRAIT_ENUM trait);
  static void clear();
  static const DEV_FAMILY_ROW* family(DEV_FAMILY_ENUM family);
  static const DEV_PART_ROW* part(DEV_PART_ENUM part);
  static const DEV_DEVICE_ROW* device(DEV_DEVICE_ENUM device);
  static const std::vector<DEV_FAMILY_ROW>& families();
  static const std::vector<DEV_PART_ROW>& parts();
  static const std::vector<DEV_DEVICE_ROW>& devices();
};

class DEV_FAMILY_MANAGER {
 public:
  // Families by user string, without regard to case.
  bool exists_family_enum_by_string(const char* name) const;
  DEV_FAMILY_ENUM get_family_enum_by_string(const char* name) const;  // DEV_FAMILY_NONE when unknown
  DEV_FAMILY_ENUM get_base_family_enum(DEV_FAMILY_ENUM family) const;
  bool test_trait_of(DEV_FAMILY_ENUM family, DEV_FAMILY_TRAIT_ENUM trait) const;
  bool has_new_ddb_support(DEV_FAMILY_ENUM family) const;
  DEV_PART_ENUM get_auto_default_part_of(DEV_FAMILY_ENUM family) const;
  // The families offered to users, in database order.
  void filter_family_list(DEV_FAMILY_LIST* families) const;
  // The offered families that have every trait of `traits`; `base_family`
  // and `flag` do not narrow the list.
  void filter_family_list(DEV_FAMILY_LIST* families, DEV_FAMILY_ENUM base_family,
                          const std::vector<DEV_FAMILY_TRAIT_ENUM>& traits, bool flag) const;
  std::string get_unified_suffix_of(DEV_FAMILY_ENUM family) const;
  // Appends the configuration devices that the family can use.
  void add_configuration_devices_of(DEV_FAMILY_ENUM family, std::vector<DEV_DEVICE_ENUM>* devices) const;
};

class DEV_PART_MANAGER {
 public:
  // "AUTO" (any case) names the generic part, the fitter's own choice: it
  // is no part of the database, so it does not exist by name.
  bool exists_part_enum_by_string(const char* name) const;
  DEV_PART_ENUM get_part_enum_by_string(const char* name) const;  // DEV_PART_INVALID when unknown
  DEV_FAMILY_ENUM get_family_of(DEV_PART_ENUM part) const;
  int get_family_variant_of(DEV_PART_ENUM part) const;
  DEV_DEVICE_ENUM get_device_of(DEV_PART_ENUM part) const;
  // Package user string; `package_type` receives the package type.
  std::string get_pkg_of(DEV_PART_ENUM part, int* package_type = nullptr) const;
  int get_pin_count_of(DEV_PART_ENUM part) const;
  std::string get_speed_of(DEV_PART_ENUM part) const;
  int get_device_resource_count_of(DEV_PART_ENUM part, int resource) const;
  bool test_part_trait_of(DEV_PART_ENUM part, DEV_PART_TRAIT_ENUM trait) const;
  bool test_device_trait_of(DEV_DEVICE_ENUM device, DEV_DEVICE_TRAIT_ENUM trait) const;
  // Whether the device's support is installed (the part argument is
  // checked instead when it is a valid part).
  bool device_is_installed(DEV_DEVICE_ENUM device, DEV_PART_ENUM part) const;
  // Parts of `family` that pass the filters.  "Any" (or empty) is no
  // restriction; the package text matches a part's package or, when it is
  // the user string of part trait 11, every part with that trait; the pin
  // count is decimal text; "Fastest" keeps the parts of the smallest speed
  // grade number.  `include_generic` adds nothing here (no generic parts
  // are listed); `only_installed` drops parts whose device is not
  // installed.  At most `max` parts (DEV_PART_MAX when 0) are returned.
  int filter_part_list(DEV_PART_LIST* parts, DEV_FAMILY_ENUM family, const char* package, const char* pin_count,
                       const char* speed, bool include_generic, bool only_installed, int max = 0) const;
  // True when every part of `list` can migrate with `part`; parts of the
  // list in another family or without a migration path to it go to
  // `violators`, parts with an incompatible pin-out to `incompatible`.
  bool migration_is_valid(DEV_PART_ENUM part, const DEV_PART_LIST& list, DEV_PART_LIST* violators,
                          DEV_PART_LIST* incompatible) const;
  // Appends the migration targets of `part` (restricted to `families`
  // when given, at most `max`) and returns the part's migration status
  // bits (bit value 4: the parts share a pin-out).
  int get_migration_path(DEV_PART_ENUM part, DEV_PART_LIST* parts, bool include_self,
                         const DEV_FAMILY_LIST* families, int max, bool only_installed) const;
  // Status bits of migrating between the parts of the list: the AND of
  // their statuses; 0 when a part cannot migrate to the first.
  int get_migration_status(DEV_PART_ENUM part, const DEV_PART_LIST& list) const;
};

// Data of one device, as the device manager (devdb_mgr) creates it.
class DEV_BASIC_INFO {
 public:
  explicit DEV_BASIC_INFO(const DEV_DEVICE_ROW* row, DEV_PART_ENUM part) : m_row(row), m_part(part) {}
  DEV_PART_ENUM get_part_enum() const { return m_part; }
  bool is_valid_int_enum(int what) const;
  int get_int_data(int what) const;
  bool is_valid_bool_enum(int what) const;
  bool get_bool_data(int what) const;
  bool is_valid_2d_int_enum(int what) const;
  int get_2d_int_data(int what, int row, int column) const;
  // Rows and columns of a two-dimensional table (0, 0 when it is absent).
  void get_2d_int_array_size(int what, int* rows, int* columns) const;
  // The table's rows as they are stored (rows may differ in length); empty
  // when it is absent.
  std::vector<std::vector<int>> get_2d_int_rows(int what) const;

 private:
  const DEV_DEVICE_ROW* m_row;
  DEV_PART_ENUM m_part;
};

class DEV_PKG_INFO {
 public:
  explicit DEV_PKG_INFO(const DEV_DEVICE_ROW* row) : m_row(row) {}
  int get_pin_count() const;
  // Pad ids of the package's pins, in pin order.
  std::vector<int> get_pad_ids() const;
  // The pin's name for a pad; "" when no pin bonds to it.
  std::string get_pin_name(int pad_id) const;
  bool is_valid_pin_string_data(int pad_id, int what) const;
  std::string get_pin_string_data(int pad_id, int what) const;
  bool is_valid_int_enum(int what) const;
  int get_int_data(int what) const;
  bool is_valid_2d_int_enum(int what) const;
  int get_2d_int_data(int what, int row, int column) const;
  // Rows and columns of a two-dimensional table (0, 0 when it is absent).
  void get_2d_int_array_size(int what, int* rows, int* columns) const;
  std::vector<std::vector<int>> get_2d_int_rows(int what) const;

 private:
  // The pin of a pad id; null when none.
  const DEV_PIN_ROW* pin_of(int pad_id) const;

  const DEV_DEVICE_ROW* m_row;
  mutable std::map<int, std::size_t> m_pin_index;  // built on first use
};

class DEV_PAD {
 public:
  explicit DEV_PAD(const DEV_PAD_ROW* row) : m_row(row) {}
  int get_pad_id() const { return m_row->pad_id; }
  bool is_valid_bool_enum(int what) const { return m_row->bool_data.count(what) != 0; }
  bool get_bool_data(int what) const;

 private:
  const DEV_PAD_ROW* m_row;
};

class DEV_IO_STANDARD_DESC {
 public:
  explicit DEV_IO_STANDARD_DESC(const DEV_IO_STANDARD_ROW* row) : m_row(row) {}
  DEV_IO_STANDARD_ENUM get_io_standard_enum() const { return m_row->io_standard; }
  bool is_valid_enum_enum(int what) const { return m_row->enum_data.count(what) != 0; }
  int get_enum_data(int what) const;
  bool is_valid_bool_enum(int what) const { return m_row->bool_data.count(what) != 0; }
  bool get_bool_data(int what) const;
  bool is_valid_int_enum(int what) const { return m_row->int_data.count(what) != 0; }
  int get_int_data(int what) const;
  bool is_valid_string_enum(int what) const { return m_row->string_data.count(what) != 0; }
  std::string get_string_data(int what) const;

 private:
  const DEV_IO_STANDARD_ROW* m_row;
};

class DEV_PAD_INFO {
 public:
  explicit DEV_PAD_INFO(const DEV_DEVICE_ROW* row);
  int get_pad_count() const { return static_cast<int>(m_pads.size()); }
  // The pad with the id, or null.
  const DEV_PAD* get_pad(int pad_id) const;
  bool is_valid_int_enum(int what) const;
  int get_int_data(int what) const;
  // The descriptions of the I/O standards the device supports.
  const std::vector<DEV_IO_STANDARD_DESC>& get_io_standard_descs() const { return m_io_standards; }
  // The description of one I/O standard, or null when the device lacks it.
  const DEV_IO_STANDARD_DESC* get_io_standard_desc(DEV_IO_STANDARD_ENUM io_standard) const;
  // The default descriptor of an I/O standard, or null when the device has
  // none for it.
  const DEV_IO_STANDARD_DESC* get_default_desc_for_io_standard(DEV_IO_STANDARD_ENUM io_standard) const;

 private:
  const DEV_DEVICE_ROW* m_row;
  std::vector<DEV_PAD> m_pads;
  std::vector<DEV_IO_STANDARD_DESC> m_io_standards;
  std::vector<DEV_IO_STANDARD_DESC> m_default_descs;
};

class DEV_OPERATING_CONDITIONS {
 public:
  explicit DEV_OPERATING_CONDITIONS(DEV_DEVICE_ENUM device);
  int get_default_min_temp() const;
  int get_default_max_temp() const;
  std::string get_default_voltage() const;
  std::string get_device_voltage() const;
  std::vector<std::string> get_voltage_list() const;
  std::vector<std::pair<std::string, int>> get_slow_corner_voltage_temperature_pairs() const;

 private:
  const DEV_DEVICE_ROW* m_row;
};

class DEV_DEVICE {
 public:
  DEV_DEVICE(DEV_DEVICE_ENUM device, DEV_PART_ENUM part);
  DEV_DEVICE_ENUM get_device_enum() const { return m_device; }
  const DEV_BASIC_INFO* get_basic_info() const { return &m_basic; }
  const DEV_PKG_INFO* get_pkg_info() const { return &m_pkg; }
  const DEV_PAD_INFO* get_pad_info() const { return &m_pad; }
  const DEV_PART_LIST& get_migration_list() const { return m_migration; }
  void set_migration_list(const DEV_PART_LIST& list) { m_migration = list; }

 private:
  DEV_DEVICE_ENUM m_device;
  DEV_BASIC_INFO m_basic;
  DEV_PKG_INFO m_pkg;
  DEV_PAD_INFO m_pad;
  DEV_PART_LIST m_migration;
};
