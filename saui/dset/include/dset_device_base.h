// The Device page as its hosts see it: made by dset_device of devset_ui.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

class DSET_DEVICE_BASE : public QWidget {
 public:
  using QWidget::QWidget;
  // Writes the page's choices into the project; false when nothing was to
  // be written or the store could not be locked.
  virtual bool apply() = 0;
  // False when a part shown as not installed is chosen; `report` shows why,
  // `switch_to_auto` turns to automatic choice.
  virtual bool check_selection(bool report, bool switch_to_auto) = 0;
  virtual QComboBox* get_family_combo() = 0;
  virtual QLabel* get_status_label() = 0;
  virtual void select_device(const QString& family, const QString& part, const QString& package,
                             const QString& pin_count, const QString& speed_grade) = 0;
  virtual QString get_part_name() = 0;
};

// Builds the page on `form_host` (the page itself when null) under `parent`;
// null when it cannot be made.
extern "C" DSET_DEVICE_BASE* dset_device(int initial_family, int option_page_request, QWidget* form_host,
                                          QWidget* parent);
typedef DSET_DEVICE_BASE* (*DSET_DEVICE_FN)(int, int, QWidget*, QWidget*);

// Appends to `part_list` the user strings of the family's parts that pass
// the filters; variant 38 takes every variant.
void dset_filter_parts(std::vector<std::string>* part_list, const std::string& family, const std::string& package,
                       const std::string& pin_count, const std::string& speed_grade, std::uint32_t variant);

class DEV_DEVICE;
// The part made the device database's current device; null for a name the
// database does not know.
DEV_DEVICE* dset_create_device_for_part(const std::string& part_name);
// The same with the migration devices (the part joins them last when they
// lack it).
DEV_DEVICE* dset_create_device_with_migration(const std::string& part_name,
                                              const std::vector<std::string>& migration_devices);
