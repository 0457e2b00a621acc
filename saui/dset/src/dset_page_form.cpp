/*
 * Gets the option record behind a sheet and builds the common frame of a page's form in two steps.
 * The begin call creates the form widget, its layout and the introduction and returns them in a
 * struct; the page then adds its own controls to that layout, and the end call appends the
 * description box and Reset button and fills in the remaining pointers. Widgets land in the layout
 * in call order, so the end call has to come last.
 */
#include "dset_page_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core_msg.h"
#include "dset_msgs.h"
#include "dset_sheet.h"

DSET_DEVICE_PIN_OPTIONS* dset_sheet_record(AFCQ_TREE_SHEET* sheet, const char* source, int line) {
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  // A sheet of another class, or a null one, casts to null and so ends in the same report as a
  // sheet without a record.
  DSET_DEVICE_PIN_OPTIONS* record = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (record == nullptr) MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, source, line);
  return record;
}

DSET_PAGE_FORM dset_begin_page_form(AFCQ_TREE_PAGE* page, const char* title, const char* object_name,
                                    const char* intro) {
  DSET_PAGE_FORM f;
  QWidget* body = page->get_ui_page_widget();
  body->setWindowTitle(title);
  f.form = new QWidget(body);
  f.form->setObjectName(object_name);
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(f.form);
  f.layout = new QVBoxLayout(f.form);
  auto* label = new QLabel(intro, f.form);
  label->setObjectName("label");
  label->setWordWrap(true);
  f.layout->addWidget(label);
  auto* line = new QFrame(f.form);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  f.layout->addWidget(line);
  return f;
}

void dset_end_page_form(DSET_PAGE_FORM* f) {
  // The stretch takes up spare height, so the page's controls stay at the top and the description
  // at the bottom.
  f->layout->addStretch(1);
  f->desc_label = new QLabel("Description:", f->form);
  f->desc_label->setObjectName("label_3");
  f->desc_edit = new QPlainTextEdit(f->form);
  f->desc_edit->setObjectName("m_desc_edit");
  f->desc_edit->setMaximumHeight(100);
  f->desc_edit->setReadOnly(true);
  f->desc_label->setBuddy(f->desc_edit);
  f->layout->addWidget(f->desc_label);
  f->layout->addWidget(f->desc_edit);
  auto* reset_row = new QHBoxLayout();
  reset_row->addStretch(1);
  f->reset = new QPushButton("&Reset", f->form);
  f->reset->setObjectName("m_reset");
  reset_row->addWidget(f->reset);
  f->layout->addLayout(reset_row);
}
