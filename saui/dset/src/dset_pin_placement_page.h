// The Pin Placement page of the options sheet: LVTTL/LVCMOS input overdrive
// and the electromigration limits, with the device's defaults beside the
// user's overrides.
#pragma once

#include <QButtonGroup>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <string>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// Edits an override cell as a line edit that takes integers only.
class DSET_PIN_PLACEMENT_DELEGATE : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DSET_PIN_PLACEMENT_DELEGATE(QObject* parent) : QStyledItemDelegate(parent) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Holds a working copy of the settings in widgets and item models; within this class the record
// behind m_device_pin_options is changed in store_settings alone.
class DSET_PIN_PLACEMENT_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_PIN_PLACEMENT_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

 public slots:
  void on_reset();
  void on_changed();
  void on_button_pressed(int id);
  void on_lvttl();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  bool load_em_defaults();
  void init_em_values();
  void fill_em_tables();
  void fill_not_available(const QString& text);
  void update_table_state();
  void show_description(ACF_VARIABLE_TYPE_ENUM variable);

  bool m_built = false;
  // Set at the end of showEvent; until then store_settings writes nothing.
  bool m_shown = false;
  // Whether variable 780, and for the next flag 779, includes the device's family; each flag
  // guards its own part of the page.
  bool m_em_supported = false;
  bool m_lvttl_supported = false;
  // True when the part is AUTO, empty or unknown; limits are then neither edited nor stored. It is
  // worked out only if m_em_supported is true and stays false otherwise.
  bool m_auto_device = false;
  // Taken from the sheet and not deleted by the page.
  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  // Texts that fill_em_tables puts in the cells; later edits go to the model and do not come back
  // here.
  std::string m_override_current_h, m_override_outputs_h, m_override_current_v, m_override_outputs_v;
  // Also read after loading, as on_button_pressed copies them into empty override cells.
  std::string m_default_current_h, m_default_outputs_h, m_default_current_v, m_default_outputs_v;
  DEV_FAMILY_ENUM m_family;
  DEV_FAMILY_ENUM m_base_family;
  QStandardItemModel m_override_model;
  QStandardItemModel m_default_model;

  QCheckBox* m_lvttl_check;
  QGroupBox* m_em_group;
  QRadioButton* m_default_button;
  QTableView* m_default_list;
  QRadioButton* m_override_button;
  QTableView* m_override_list;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;
  QButtonGroup m_button_group;
};
