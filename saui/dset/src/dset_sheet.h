// The Device and Pin Options sheet: a tree of thirteen pages that edit the
// caller's option record in place.
#pragma once

#include <QList>
#include <QString>

#include <string>

#include "afcq_tree_sheet.h"
#include "devdb_dev.h"
#include "dset_options.h"

typedef struct THR_DRL_S* THR_DRL;  // core_thread's library handle

class DSET_SHEET : public AFCQ_TREE_SHEET {
  Q_OBJECT

 public:
  DSET_SHEET(const QString& title, QWidget* parent, Qt::WindowFlags flags, int start_page,
             DSET_DEVICE_PIN_OPTIONS* options);
  ~DSET_SHEET() override;
  DSET_SHEET(const DSET_SHEET&) = delete;
  DSET_SHEET& operator=(const DSET_SHEET&) = delete;

  DSET_DEVICE_PIN_OPTIONS* get_device_pin_options() const { return m_device_pin_options; }

 public slots:
  void accept() override;

 protected:
  // The pages fill their lists and texts when shown, which can make them
  // taller than when the sheet took its minimum height: it grows to fit.
  void showEvent(QShowEvent* e) override;

 private:
  int tallest_page_height() const;
  void fit_pages();
  QList<AFCQ_PAGE_INFO*> m_page_infos;
  DSET_DEVICE_PIN_OPTIONS* m_device_pin_options;
};

// The text a page shows where its setting does not apply to the family.
std::string dset_get_na_in_family_text(DEV_FAMILY_ENUM family);

// The value a default text of an enumerated variable names: the text is
// the value's user string or, as some defaults are given, its UI text; -1
// when it is neither.  The load and the pages' Reset read defaults alike.
ACF_ENUM_VALUE_ENUM dset_default_enum_value(ACF_VARIABLE_TYPE_ENUM variable, const char* text);

// The file of a library of the dialogs (`name`, with or without ".dll") in
// the directory of devset_ui itself, and its loading from there (never from
// the library search path; core_thread's loader tells why on failure).
std::string dset_library_file(const char* name);
THR_DRL dset_load_library(const char* name);
