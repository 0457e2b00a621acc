// What the device-wide option pages share: the record of their sheet, and
// the frame of their forms (an introduction above a line, and the
// description box and Reset button below the page's own controls).
#pragma once

#include "afcq_tree_sheet.h"
#include "dset_options.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The option record of the sheet the page belongs to; an internal error
// (naming `source` and `line`) when there is none.
DSET_DEVICE_PIN_OPTIONS* dset_sheet_record(AFCQ_TREE_SHEET* sheet, const char* source, int line);

struct DSET_PAGE_FORM {
  QWidget* form = nullptr;
  QVBoxLayout* layout = nullptr;  // the page's controls go between the line and the description
  QLabel* desc_label = nullptr;
  QPlainTextEdit* desc_edit = nullptr;
  QPushButton* reset = nullptr;
};

// Builds the form `object_name` on the page's body, titled `title` in the
// tree, with the word-wrapped introduction `label` and the sunken `line`.
DSET_PAGE_FORM dset_begin_page_form(AFCQ_TREE_PAGE* page, const char* title, const char* object_name,
                                    const char* intro);
// Appends a stretch, `label_3` "Description:" with the read-only
// `m_desc_edit` (at most 100 pixels high) and a row with `m_reset`.
void dset_end_page_form(DSET_PAGE_FORM* form);
