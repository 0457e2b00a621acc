// The Voltage page of the options sheet: the device's default I/O standard
// or, in Korvel III, the VCCIO voltages of its two I/O banks; the core
// voltage as information.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

// Forward declarations are enough here because the class holds these widgets by pointer only; a
// source file that calls them needs the Qt headers itself.
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class DSET_VOLTAGE_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_VOLTAGE_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_change();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  enum MODE { BANK_VOLTAGES, DERIVED_FAMILY, DEFAULT_IO_STANDARD, NO_CHOICE };

  void build_form();
  void show_bank_voltages();
  void fill_io_standard_combo(const std::string& selected);
  void fill_voltage_combos(const std::string& bank1, const std::string& bank2);
  std::string get_default_value(ACF_VARIABLE_TYPE_ENUM variable, const std::string& fallback) const;
  std::string make_core_voltage_text() const;
  std::string make_rail_voltage_text(const std::vector<std::vector<int>>& table, ACF_MANAGER* mgr,
                                     int voltage_index) const;
  void show_description();
  void store_voltage_settings();
  void reset_bank_combos();
  void disable_unstored_choice();

  // None of these widget pointers has an initializer, unlike m_device_pin_options below, so they
  // hold no usable value until they are assigned; code that can run earlier must not read them.
  QLabel *m_default_label, *m_bank1_label, *m_bank2_label, *m_core_label, *m_desc_label;
  QComboBox *m_default_cbox, *m_bank1_cbox, *m_bank2_cbox;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options = nullptr;
  // A bit-field could not carry a default initializer before C++20, so both flags need their first
  // value from the constructor, whereas the family numbers and the mode start from the values
  // given here.
  bool m_built : 1;
  bool m_shown : 1;
  DEV_FAMILY_ENUM m_family = 0;
  DEV_FAMILY_ENUM m_base_family = 0;
  MODE m_mode = NO_CHOICE;
  std::string m_na_text;
};
