// The Configuration page of the Device and Pin Options sheet: scheme,
// mode, configuration device and the options that follow the scheme.
#pragma once

#include <string>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_cdo_settings.h"
#include "dset_options.h"

// Only pointers to these widgets appear below, so forward declarations are enough here; a source
// file that calls into the widgets has to include their Qt headers itself.
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

class DSET_CONFIG_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_CONFIG_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

  // The page's settings do not apply to the family.
  bool is_not_applicable() const;
  // Returns the cached m_scheme rather than reading the combo box; until something assigns it, the
  // answer is the initial 132.
  ACF_ENUM_VALUE_ENUM get_scheme() const { return m_scheme; }

 signals:
  void scheme_changed(ACF_ENUM_VALUE_ENUM id);
  void ttf_changed(bool status);

 public slots:
  void on_reset();
  void on_config_device_dlg();
  void on_device_change();
  void on_chip_bitstream_decompression();
  void on_use_device_click();
  void on_enforce_vccio();
  void on_scheme_change();
  void on_active_serial_clock_change();
  void on_enable_input_tristate();
  void on_device_focus();
  void on_changed();

 protected:
  void showEvent(QShowEvent* event) override;
  // Qt calls this only for objects on which the page was installed as an event filter; a true
  // result stops the event from reaching the watched object.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_controls();
  void disable_not_applicable();
  void fill_scheme_combo();
  void fill_mode_combo(bool at_construction);
  void fill_voltage_combo(bool at_construction);
  void fill_device_combo();
  void fill_cdo_settings();
  void update_enabling();
  void update_active_serial_clock();
  void update_input_tristate();
  void show_description(int variable);
  int scheme_variable() const;
  // Const, yet it hands back a writable pointer, as device_field() does, so a caller can alter the
  // pointed-to value even through a const page.
  ACF_ENUM_VALUE_ENUM* scheme_field() const;
  std::string* device_field() const;
  bool device_possible() const;
  int programming_mode() const;
  std::string scheme_text(ACF_ENUM_VALUE_ENUM value) const;
  std::string na_text() const;
  DEV_DEVICE* page_device();

  // None of these widget pointers has an initializer, so each must be assigned before it is first
  // read.
  QLabel* m_scheme_label;
  QComboBox* m_scheme_cbox;
  QLabel* m_mode_label;
  QComboBox* m_mode_cbox;
  QCheckBox* m_use_device_check;
  QComboBox* m_use_device_cbox;
  QPushButton* m_options_button;
  QLabel* m_voltage_label;
  QComboBox* m_voltage_cbox;
  QCheckBox* m_vccio_check;
  QCheckBox* m_bitstream_check;
  QLabel* m_active_serial_clock_label;
  QComboBox* m_active_serial_clock_cbox;
  QCheckBox* m_input_tristate_check;
  QTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  bool m_built = false;
  bool m_shown = false;
  // Starts equal to m_last_scheme, so comparing the two finds no difference until one of them is
  // assigned.
  ACF_ENUM_VALUE_ENUM m_scheme = 132;
  ACF_ENUM_VALUE_ENUM m_last_scheme = 132;
  ACF_ENUM_VALUE_ENUM m_as_clock_source = 229;
  int m_last_description = 0;
  DEV_FAMILY_ENUM m_base_family;
  DSET_CDO_SETTINGS m_cdo_settings;
};

AFCQ_TREE_PAGE* dset_config_page_create(AFCQ_TREE_SHEET* sheet);
