// The Migration Devices dialog: the devices the current device can migrate
// to, moved between a compatible and a selected list, checked with the
// device database on OK and written into the page's migration list.
#pragma once

#include <QModelIndex>
#include <QStandardItemModel>
#include <QWidget>

#include <string>
#include <vector>

#include "devdb_dev.h"
#include "gui_forms.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;
class DSET_MIGRATION;

class DSET_MIGRATION_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  explicit DSET_MIGRATION_DLG(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
  ~DSET_MIGRATION_DLG() override;

  // Puts the widget between the line and the button row; the dialog owns it.
  void set_widget(DSET_MIGRATION* widget);
  DSET_MIGRATION* widget() const { return m_widget; }

 public slots:
  void accept() override;

 private:
  QVBoxLayout* m_layout = nullptr;
  DSET_MIGRATION* m_widget = nullptr;
};

class DSET_MIGRATION : public QWidget {
  Q_OBJECT

 public:
  DSET_MIGRATION(QWidget* parent, const std::string& current_device, std::vector<std::string>* migration_list,
                 bool twinmatch);
  ~DSET_MIGRATION() override;

  // True when the selection was accepted and written back.
  bool validate_and_store();
  bool twinmatch() const { return m_twinmatch; }

 public slots:
  void on_select_all();
  void on_select();
  void on_unselect_all();
  void on_unselect();
  void on_compatible_devices_dblclk(const QModelIndex& index);
  void on_selected_devices_dblclk(const QModelIndex& index);
  void on_show_speedgrade();

 private:
  void setup_form();
  void fill_selected_list();
  bool is_compatible(const std::string& name) const;
  std::string current_of(const QString& text) const;
  void move_row(QStandardItemModel* from, int row, QStandardItemModel* to);

  QLabel* m_table_label = nullptr;
  QLabel* m_current_device_label = nullptr;
  QTableView* m_compatible_list = nullptr;
  QPushButton* m_select_button = nullptr;
  QPushButton* m_select_all_button = nullptr;
  QPushButton* m_unselect_button = nullptr;
  QPushButton* m_unselect_all_button = nullptr;
  QTableView* m_selected_list = nullptr;
  QCheckBox* m_speed_check = nullptr;
  QCheckBox* m_twinmatch_check = nullptr;

  bool m_twinmatch;
  std::string m_current_device_name;
  std::vector<std::string>* m_migration_list;
  std::vector<std::string> m_working_list;
  DEV_FAMILY_ENUM m_family = 0;
  DEV_PART_ENUM m_part = DEV_PART_INVALID;
  std::vector<std::string> m_compatible_names;
  QStandardItemModel m_compatible_model;
  QStandardItemModel m_selected_model;
};
