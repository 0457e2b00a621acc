// The Dual-Purpose Pins page of the options sheet: how each configuration
// pin that can serve as user I/O is used after configuration, with
// defaults and allowed values that follow the configuration scheme.
#pragma once

#include <QMetaType>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

#include "afcq_tree_sheet.h"
#include "assign_db.h"
#include "devdb_dev.h"
#include "dset_options.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

Q_DECLARE_METATYPE(DSET_DP_VALUES_VECTOR*)

// Item data roles of the table: the variable number on both cells of a row,
// the allowed values (a DSET_DP_VALUES_VECTOR pointer) on the Value cell.
constexpr int DSET_DP_VARIABLE_ROLE = Qt::UserRole + 2;
constexpr int DSET_DP_VALUES_ROLE = Qt::UserRole + 3;

class DSET_DUAL_PURPOSE_PAGE : public AFCQ_TREE_PAGE {
  Q_OBJECT

 public:
  explicit DSET_DUAL_PURPOSE_PAGE(AFCQ_TREE_SHEET* sheet);
  bool store_settings() override;

  // The rules a configuration scheme brings (see dset_dual_purpose_rules):
  // with `reload`, every pin first goes back to the scheme's default and
  // its full value list; `warn` also overwrites edited and assigned values
  // and posts the warning that it did.
  void update_for_scheme(ACF_ENUM_VALUE_ENUM scheme, bool reload, bool warn);
  // The page's working copy of the pins, in the record's order.
  const std::vector<DSET_DP_STRUCT>& get_settings() const { return m_settings; }

 public slots:
  void on_reset();
  void on_scheme_changed(ACF_ENUM_VALUE_ENUM scheme);
  void on_changed(QStandardItem* item);
  void on_show_activated_item_description(const QModelIndex& index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build_form();
  void load_settings();
  void copy_settings();
  void fill_table();
  void show_not_applicable();
  void update_scheme_text();

  void reload_defaults(ACF_ENUM_VALUE_ENUM scheme, bool warn);
  std::string scheme_default_value(ACF_ENUM_VALUE_ENUM scheme, ACF_VARIABLE_TYPE_ENUM variable) const;
  bool set_pin(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value, bool force);
  bool set_pin_and_default(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value);
  void apply_other_family_rules(ACF_ENUM_VALUE_ENUM scheme);
  DSET_DP_STRUCT* find_setting(ACF_VARIABLE_TYPE_ENUM variable);

  QLabel* m_text_label;
  QLabel* m_table_label;
  QTableView* m_table_view;
  QLabel* m_desc_label;
  QPlainTextEdit* m_desc_edit;
  QPushButton* m_reset;

  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
  DEV_FAMILY_ENUM m_family;
  bool m_part_has_trait_24 = false;
  bool m_part_has_trait_23 = false;
  bool m_built = false;
  bool m_shown = false;
  // A scheme announcement rewrote the pins: OK stores them, shown or not.
  bool m_scheme_applied = false;
  DEV_FAMILY_ENUM m_base_family;
  std::vector<DSET_DP_STRUCT> m_settings;
  QStandardItemModel m_model;
  AFCQ_TREE_SHEET* m_sheet;
};

// The Value column's editor: a combo box of the pin's allowed values, in
// ascending order.
class DSET_DUAL_PURPOSE_DELEGATE : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DSET_DUAL_PURPOSE_DELEGATE(QObject* parent) : QStyledItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // Called with the new combo box before it is filled.
  virtual void prepare_editor(QComboBox* combobox) const;
  // Sorts the list and makes the item reading `text` current; a text that
  // is not among the allowed values (project data) selects the first one.
  virtual void select_current(QComboBox* combobox, const QString& text) const;
};
