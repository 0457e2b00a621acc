// The Device page: the project's family and device, the family's devices
// with core voltage and resource counts, and the filters that narrow them.
#pragma once

#include <QItemSelection>
#include <QModelIndex>
#include <QStandardItemModel>

#include <memory>
#include <string>
#include <vector>

#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_chip.h"
#include "dset_device_base.h"
#include "dset_options.h"

class CFGQ_REGISTRY_KEY;
class FIO_PATH;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class DSET_DEVICE : public DSET_DEVICE_BASE {
  Q_OBJECT

 public:
  DSET_DEVICE(int initial_family, int option_page_request, QWidget* form_host, QWidget* parent,
              Qt::WindowFlags flags = Qt::WindowFlags());
  ~DSET_DEVICE() override;

  bool apply() override;
  bool check_selection(bool report, bool switch_to_auto) override;
  QComboBox* get_family_combo() override { return m_family_cbox; }
  QLabel* get_status_label() override { return m_status_label; }
  void select_device(const QString& family, const QString& part, const QString& package, const QString& pin_count,
                     const QString& speed_grade) override;
  QString get_part_name() override;

  // The option record, as loaded and prepared.
  DSET_DEVICE_PIN_OPTIONS& pin_options() { return m_pin_options; }
  const DSET_CHIP* chip() const { return m_chip; }
  DEV_FAMILY_ENUM family_enum() const { return m_family_enum; }
  bool is_changed() const { return m_changed; }
  bool is_device_changed() const { return m_device_changed; }
  bool is_pad_check_requested() const { return m_pad_check_requested; }
  const std::string& migration_reference_device() const { return m_migration_reference_device; }
  // The list that apply fills with the variables whose value text it
  // changed (each once, in write order); null: no list is kept.
  void set_changed_variables(std::vector<ACF_VARIABLE_TYPE_ENUM>* list) { m_changed_variables = list; }
  // The buttons a dialog around the page shows again.
  void show_dialog_controls();
  bool has_companion_revision() const { return m_has_companion_revision; }
  std::string filter_text(int which) const;  // 0 package, 1 pin count, 2 speed grade, 3 name, 4 category
  std::uint32_t category_variant() const { return m_category_variant; }
  const std::vector<int>& column_resources() const { return m_column_resources; }
  QStandardItemModel* device_model() { return &m_device_model; }

  // Fills the record for the options sheet.
  void prepare_option_record();
  bool read_advanced_io_timing();

 public slots:
  void family_select(int index);
  void device_select(const QItemSelection& selected, const QItemSelection& deselected);
  void auto_radio_click();
  void specific_radio_click();
  void other_radio_click();
  void show_migration_dlg();
  void speed_grade_change(int index);
  void category_change(int index);
  void pin_change(int index);
  void package_change(int index);
  void name_filter_change(const QString& text);
  void show_advanced_change(bool checked);
  void col_clicked(int column);
  void on_device_list_context_menu(const QPoint& position);
  void export_table();
  void on_add_device_button();
  // Opens the Device and Pin Options sheet on the page shown last at OK.
  void show_option_dlg();

 public:
  // Opens the sheet on `start_page` (-1: the first page).
  void show_option_dlg_at(int start_page);

  // Writes the table as comma-separated text: the header line, then one line
  // per row in table order.  False (after a warning) when the file cannot be
  // written.
  bool write_device_table_csv(const QString& path);
  // The device installer program below the installation directory.
  static FIO_PATH get_device_installer_path();
  // The installer's command line for a program and an installation
  // directory: both quoted, their '"' and '\' escaped.
  static std::string get_device_installer_command(const std::string& program, const std::string& install_dir);
  static bool is_column_uniform(int column, const std::vector<QStringList>& rows);

  // Device choice.
  int ask_location_removal_once();
  void on_device_row_changed(const QModelIndex& new_index, const QModelIndex& previous, bool force);
  void select_specific_device(bool quiet);
  void select_other_device(bool quiet);
  void select_current_device(bool force);
  void sync_device_choice();
  bool check_migration_devices(const std::string& name, bool convert, bool* reselected);
  bool has_same_pin_out(const std::string& old_name, const std::string& new_name);
  void update_options_button();

  // Migration devices and pin locations.
  bool run_migration_dialog(const std::string& device_name);
  void update_migration_text();
  void convert_twinmatch_pin_locations(const std::string& old_device, const std::string& new_device, bool enabled);
  void remove_pins_on_unusable_pads();

  // Apply helpers.
  bool core_voltage_not_0_9v();
  static void min_max_temperature(const std::string& part, std::string* min_text, std::string* max_text);
  void set_int_or_remove(int variable, int value, ACF_MANAGER* acf_mgr);
  void set_with_argument(int variable, const std::string& text, int argument_type,
                         const std::string& section = std::string());

 protected:
  // Repeats the page request given at construction on every show.
  void showEvent(QShowEvent* event) override;

 private:
  void setup_form(QWidget* host);

  // Loading.
  bool load_settings();
  void load_defaults();
  std::string get_default_text(int variable, int kind);
  bool get_default_bool(int variable, bool fallback);
  std::string get_default_string(int variable, const std::string& fallback);
  ACF_ENUM_VALUE_ENUM get_default_enum(int variable, ACF_ENUM_VALUE_ENUM fallback);
  std::string get_default_part() { return get_default_text(553, 1); }
  bool load_migration_devices(ACF_MANAGER* acf_mgr);
  void load_dual_purpose_pins(ACF_MANAGER* acf_mgr);
  void load_cap_loading_and_board_trace(ACF_MANAGER* acf_mgr);

  // Family.
  bool fill_family_combo();
  void check_family_supported();
  bool is_family_read_only(DEV_FAMILY_ENUM family) const;
  int get_combo_family(int index) const;
  // The database's name of the family of the combo's current item: the
  // item's text carries the family's unified suffix as well.
  std::string current_family_db_name() const;
  // After a fill that had to reset its filters: a family without device
  // data gives way to the default family, whose filters and table follow.
  void correct_family_and_refill();
  bool family_supports_migration() const;
  void select_default_family(const char* default_text);

  // Device list.
  int get_column_headers(QStringList* headers);
  int setup_columns();
  bool fill_device_table(bool check_current, bool reset_sort);
  void append_device_row(const QString& name, DEV_PART_ENUM part);
  std::string get_core_voltage_text(DEV_PART_ENUM part) const;
  QModelIndex find_device_row(const std::string& name) const;
  QModelIndex get_current_row_index() const;
  bool is_advanced_part(DEV_PART_ENUM part) const;
  bool is_initial_part(DEV_PART_ENUM part) const;
  void sort_device_table(int column, bool ascending);
  void setup_add_device_button();

  // Filters.
  void fill_filter_combos(int kind);
  void fill_combo_sorted(QComboBox* combo, const std::vector<std::string>& texts);
  bool select_filter_value(QComboBox* combo, const char* fallback, std::string* value);
  void read_filter_combos();
  void restore_filter_combos();
  void update_speed_grade_filter_state();
  void set_registry_text(const char* name, const QString& value);

  void need_chip(int line) const;
  void restore_radios();
  void set_device_with_removal(const std::string& name) { m_chip->set_device(name, true, false); }
  void clamp_acf_627();
  void write_option_block(ACF_MANAGER* acf_mgr, bool voltage_ok);
  void write_unused_pins();
  void write_dual_purpose_pins();
  void write_cap_loading(const std::string& part);
  void write_board_trace();
  // Writes through the store noting changed global variables.
  void write_text(int variable, const std::string& value);
  void write_bool(int variable, bool value) { write_text(variable, value ? "On" : "Off"); }
  void write_enum_text(int variable, ACF_ENUM_VALUE_ENUM value);
  void write_enum(int variable, ACF_ENUM_VALUE_ENUM value);
  void write_int(int variable, int value);
  void remove_all(int variable);
  std::string global_text(int variable);
  void note_change(int variable, const std::string& before);

  // The form.
  QLabel* m_help_label = nullptr;
  QPushButton* m_add_device_button = nullptr;
  QGroupBox* m_family_group = nullptr;
  QComboBox* m_family_cbox = nullptr;
  QLabel* m_category_filter_text = nullptr;
  QComboBox* m_category_filter_cbox = nullptr;
  QRadioButton* m_auto_radio = nullptr;
  QRadioButton* m_specific_radio = nullptr;
  QRadioButton* m_do_other_radio = nullptr;
  QLabel* m_package_filter_text = nullptr;
  QComboBox* m_package_filter_cbox = nullptr;
  QLabel* m_pin_filter_text = nullptr;
  QComboBox* m_pin_filter_cbox = nullptr;
  QLabel* m_speed_filter_text = nullptr;
  QComboBox* m_speed_filter_cbox = nullptr;
  QLabel* m_filter_text = nullptr;
  QLineEdit* m_filter_lineedit = nullptr;
  QCheckBox* m_show_advanced_devices = nullptr;
  QPushButton* m_options_button = nullptr;
  QLabel* m_devices_label = nullptr;
  QTableView* m_device_list = nullptr;
  QPushButton* m_migration_button = nullptr;
  QLabel* m_migration_text = nullptr;
  QStandardItemModel m_device_model;

  std::vector<int> m_column_resources;
  DEV_FAMILY_ENUM m_family_enum;
  std::string m_family_name;
  bool m_has_companion_revision = false;
  QModelIndex m_previous_index;
  DSET_CHIP* m_chip = nullptr;
  std::string m_package_filter, m_pin_count_filter, m_speed_grade_filter, m_name_filter, m_category_text;
  std::string m_migration_reference_device, m_other_device;
  std::uint32_t m_category_variant = 38;
  bool m_changed = false;
  bool m_other_choice_enabled = true;
  int m_device_choice = 0;
  bool m_location_question_asked = false;
  bool m_ask_location_removal = true;
  bool m_pad_check_requested = false;
  bool m_sort_ascending = true;
  QLabel* m_status_label;
  DSET_DEVICE_PIN_OPTIONS m_pin_options;
  bool m_device_changed = false;
  int m_option_page_request;
  bool m_remove_migration_devices = false;
  std::unique_ptr<CFGQ_REGISTRY_KEY> m_registry;
  std::vector<ACF_VARIABLE_TYPE_ENUM>* m_changed_variables = nullptr;
};
