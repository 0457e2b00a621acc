/*
 * Loads five timing values of the device options record into combo boxes and writes them back.
 * fill_controls copies the record into members, the index slots update those members as the user
 * chooses, and store_settings copies them to the record, so the boxes themselves are not read at
 * store time. The four Vmeas boxes also accept a typed number, which becomes a list item when the
 * box loses the focus. Reset goes through the same slots, or calls their code directly where a box
 * already shows the default.
 */
#include "dset_io_timing_page.h"

#include <strings.h>

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

#include "core_msg.h"
#include "dset_msgs.h"
#include "dset_page_form.h"
#include "dset_sheet.h"

namespace dset_io_timing_page_detail {

const char* const kIoTimingSource = "dset_io_timing_page";
const char* const kHalfVccio = "Half VCCIO";
const char* const kHalfSwing = "Half Signal Swing";

// Used where a setting does not apply: the box holds a single fixed text, and nothing in it can be
// chosen.
void show_only(QComboBox* box, QLabel* label, const std::string& text) {
  label->setEnabled(false);
  box->clear();
  box->addItem(QString::fromStdString(text));
  box->setCurrentIndex(0);
  box->setEnabled(false);
}

}  // namespace dset_io_timing_page_detail

namespace dset_iot = dset_io_timing_page_detail;

DSET_IO_TIMING_PAGE::DSET_IO_TIMING_PAGE(AFCQ_TREE_SHEET* sheet) : AFCQ_TREE_PAGE(7, sheet) {
  build_form();
  m_device_pin_options = dset_sheet_record(sheet, dset_iot::kIoTimingSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  for (QComboBox* box : {m_output_io_timing_endpoint, m_near_end_vmeas_rise, m_near_end_vmeas_fall,
                         m_far_end_vmeas_rise, m_far_end_vmeas_fall})
    box->installEventFilter(this);
  // Must precede the connections below: adding the first item to a box changes its index, and the
  // slots would then run while the boxes are still being filled.
  fill_controls();

  connect(m_reset, &QPushButton::clicked, this, &DSET_IO_TIMING_PAGE::on_reset);
  const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
  connect(m_output_io_timing_endpoint, changed, this, &DSET_IO_TIMING_PAGE::on_endpoint_selchange);
  connect(m_near_end_vmeas_rise, changed, this, &DSET_IO_TIMING_PAGE::on_near_rise_selchange);
  connect(m_near_end_vmeas_fall, changed, this, &DSET_IO_TIMING_PAGE::on_near_fall_selchange);
  connect(m_far_end_vmeas_rise, changed, this, &DSET_IO_TIMING_PAGE::on_far_rise_selchange);
  connect(m_far_end_vmeas_fall, changed, this, &DSET_IO_TIMING_PAGE::on_far_fall_selchange);
}

void DSET_IO_TIMING_PAGE::build_form() {
  DSET_PAGE_FORM f = dset_begin_page_form(this, "I/O Timing", "m_io_timing", "Specify values for I/O Timing.");
  auto* grid = new QGridLayout();
  auto add_row = [&](int row, QLabel** label, const char* label_name, const char* text, QComboBox** box,
                     const char* box_name, bool editable) {
    *label = new QLabel(text, f.form);
    (*label)->setObjectName(label_name);
    *box = new QComboBox(f.form);
    (*box)->setObjectName(box_name);
    (*box)->setEditable(editable);
    grid->addWidget(*label, row, 0);
    grid->addWidget(*box, row, 1);
  };
  add_row(0, &m_output_io_timing_endpoint_label, "m_output_io_timing_endpoint_label", "Default &I/O timing endpoint:",
          &m_output_io_timing_endpoint, "m_output_io_timing_endpoint", false);
  m_output_io_timing_endpoint_label->setBuddy(m_output_io_timing_endpoint);
  add_row(1, &m_near_end_vmeas_rise_label, "m_near_end_vmeas_rise_label", "Default near end Vmeas (rise)",
          &m_near_end_vmeas_rise, "m_near_end_vmeas_rise", true);
  add_row(2, &m_near_end_vmeas_fall_label, "m_near_end_vmeas_fall_label", "Default near end Vmeas (fall)",
          &m_near_end_vmeas_fall, "m_near_end_vmeas_fall", true);
  add_row(3, &m_far_end_vmeas_rise_label, "m_far_end_vmeas_rise_label", "Default far end Vmeas (rise)",
          &m_far_end_vmeas_rise, "m_far_end_vmeas_rise", true);
  add_row(4, &m_far_end_vmeas_fall_label, "m_far_end_vmeas_fall_label", "Default far end Vmeas (fall)",
          &m_far_end_vmeas_fall, "m_far_end_vmeas_fall", true);
  grid->setColumnStretch(1, 1);
  f.layout->addLayout(grid);
  dset_end_page_form(&f);
  m_desc_edit = f.desc_edit;
  m_reset = f.reset;
  // One validator serves the four Vmeas boxes and belongs to the page. Standard notation refuses
  // exponents such as 1e3 in typed text; the two named choices still enter the list through
  // addItem, which does not validate.
  m_vmeas_validator = new QDoubleValidator(this);
  m_vmeas_validator->setNotation(QDoubleValidator::StandardNotation);
}

void DSET_IO_TIMING_PAGE::fill_controls() {
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, dset_iot::kIoTimingSource, __LINE__);
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  // Copied even when the boxes turn out not to apply, so that store_settings then writes the same
  // values back.
  m_near_end_vmeas_rise_value = o->acf_1501_arg4;
  m_near_end_vmeas_fall_value = o->acf_1501_arg5;
  m_far_end_vmeas_rise_value = o->acf_1502_arg4;
  m_far_end_vmeas_fall_value = o->acf_1502_arg5;
  const std::string na = dset_get_na_in_family_text(m_family);

  const bool endpoint_applies = acf_variable_includes_family(1500, m_family);
  if (!endpoint_applies) {
    dset_iot::show_only(m_output_io_timing_endpoint, m_output_io_timing_endpoint_label, na);
  } else {
    for (ACF_ENUM_VALUE_ENUM value : acf_get_variable_enum_value_types(1500, false, DEV_FAMILY_NONE))
      m_output_io_timing_endpoint->addItem(QString::fromStdString(acf_variable_enum_to_ui_string(1500, value, false)),
                                           value);
    if (m_output_io_timing_endpoint->count() > 0) {
      m_endpoint = o->acf_1500;
      const int found = m_output_io_timing_endpoint->findText(
          QString::fromStdString(acf_variable_enum_to_ui_string(1500, m_endpoint, false)), Qt::MatchExactly);
      // If the record's value is not in the list the first item is shown, but m_endpoint keeps the
      // record's value until the slot runs.
      m_output_io_timing_endpoint->setCurrentIndex(found >= 0 ? found : 0);
    }
    show_description(1500);
  }

  const struct {
    QComboBox* box;
    QLabel* label;
    const std::string* value;
  } vmeas[] = {
      {m_near_end_vmeas_rise, m_near_end_vmeas_rise_label, &m_near_end_vmeas_rise_value},
      {m_near_end_vmeas_fall, m_near_end_vmeas_fall_label, &m_near_end_vmeas_fall_value},
      {m_far_end_vmeas_rise, m_far_end_vmeas_rise_label, &m_far_end_vmeas_rise_value},
      {m_far_end_vmeas_fall, m_far_end_vmeas_fall_label, &m_far_end_vmeas_fall_value},
  };
  for (const auto& v : vmeas) {
    if (!o->advanced_io_timing) {
      // Made read-only first, so that no number can be typed and keep_typed_value leaves the box
      // alone.
      v.box->setEditable(false);
      dset_iot::show_only(v.box, v.label, na);
      continue;
    }
    v.box->setValidator(m_vmeas_validator);
    v.box->addItem(dset_iot::kHalfVccio);
    v.box->addItem(dset_iot::kHalfSwing);
    const QString value = QString::fromStdString(*v.value);
    // The two named choices come first and are matched without regard to case. Another value, say
    // 1.25, becomes a third item at index 2, so that the box can show it.
    int found = -1;
    for (int i = 0; i < v.box->count() && found < 0; ++i)
      if (v.box->itemText(i).compare(value, Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) {
      v.box->addItem(value);
      found = v.box->count() - 1;
    }
    v.box->setCurrentIndex(found);
  }

  // The description and the reset button serve both kinds of setting, so they are disabled only
  // when neither applies.
  const bool any = endpoint_applies || o->advanced_io_timing;
  m_desc_edit->setEnabled(any);
  m_reset->setEnabled(any);
}

void DSET_IO_TIMING_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

void DSET_IO_TIMING_PAGE::on_endpoint_selchange() {
  QComboBox* box = m_output_io_timing_endpoint;
  // A box that is empty or has no selection offers no usable text, so the last value is kept.
  if (box->count() == 0 || box->currentIndex() < 0) return;
  m_changed = true;
  m_endpoint = acf_variable_ui_string_to_enum(1500, box->currentText().toLocal8Bit().constData(), true);
}

// Holds the common work of the four slots below; reset_vmeas also calls it when no index signal
// will come.
void DSET_IO_TIMING_PAGE::take_vmeas(QComboBox* box, std::string* value) {
  if (box->count() == 0 || box->currentIndex() < 0) return;
  m_changed = true;
  *value = box->currentText().toLocal8Bit().toStdString();
}

void DSET_IO_TIMING_PAGE::on_near_rise_selchange() { take_vmeas(m_near_end_vmeas_rise, &m_near_end_vmeas_rise_value); }
void DSET_IO_TIMING_PAGE::on_near_fall_selchange() { take_vmeas(m_near_end_vmeas_fall, &m_near_end_vmeas_fall_value); }
void DSET_IO_TIMING_PAGE::on_far_rise_selchange() { take_vmeas(m_far_end_vmeas_rise, &m_far_end_vmeas_rise_value); }
void DSET_IO_TIMING_PAGE::on_far_fall_selchange() { take_vmeas(m_far_end_vmeas_fall, &m_far_end_vmeas_fall_value); }

// A number typed and left without Enter becomes an item of the list, to be
// chosen later; the current item stays.
void DSET_IO_TIMING_PAGE::keep_typed_value(QComboBox* box) {
  if (box->count() == 0 || !box->isEditable()) return;
  const QString typed = box->currentText();
  // Text already in the list adds nothing, which also covers a box the user merely passed through.
  if (box->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  // Remembered because adding must not change the choice: with Half VCCIO current, typing 1.3 adds
  // it at the end, and the box shows Half VCCIO again.
  const int current = box->currentIndex();
  box->addItem(typed);
  if (box->currentIndex() != current) box->setCurrentIndex(current);
  // The line edit goes back to the current item's text.
  box->setEditText(box->itemText(current));
}

bool DSET_IO_TIMING_PAGE::eventFilter(QObject* watched, QEvent* event) {
  const bool near = watched == m_near_end_vmeas_rise || watched == m_near_end_vmeas_fall;
  const bool far = watched == m_far_end_vmeas_rise || watched == m_far_end_vmeas_fall;
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_output_io_timing_endpoint) show_description(1500);
    else if (near) show_description(1501);
    else if (far) show_description(1502);
  } else if (event->type() == QEvent::FocusOut && (near || far)) {
    // The cast holds because near and far are true only for the four Vmeas boxes.
    keep_typed_value(static_cast<QComboBox*>(watched));
  }
  return AFCQ_TREE_PAGE::eventFilter(watched, event);
}

// A box that lacks the text is left as it is. If the index is already right, setCurrentIndex would
// emit nothing, so the value is taken directly; either way the member is updated and the page
// marked changed.
void DSET_IO_TIMING_PAGE::reset_vmeas(QComboBox* box, const char* text) {
  const int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found < 0) return;
  if (box->currentIndex() != found)
    box->setCurrentIndex(found);  // runs the box's slot
  else
    take_vmeas(box, box == m_near_end_vmeas_rise   ? &m_near_end_vmeas_rise_value
                    : box == m_near_end_vmeas_fall ? &m_near_end_vmeas_fall_value
                    : box == m_far_end_vmeas_rise  ? &m_far_end_vmeas_rise_value
                                                   : &m_far_end_vmeas_fall_value);
}

// The endpoint's default is searched among the item texts first and then, converted to an enum
// value, among the item data. If neither search finds it, the endpoint stays as it is.
void DSET_IO_TIMING_PAGE::on_reset() {
  const std::string endpoint = acf_get_variable_default_value(1500, nullptr, false, DEV_FAMILY_NONE);
  if (m_output_io_timing_endpoint->count() > 0) {
    int found = m_output_io_timing_endpoint->findText(QString::fromStdString(endpoint),
                                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A default given as the value's user string, as the load reads it.
    if (found < 0) found = m_output_io_timing_endpoint->findData(dset_default_enum_value(1500, endpoint.c_str()));
    if (found >= 0) {
      if (m_output_io_timing_endpoint->currentIndex() != found)
        m_output_io_timing_endpoint->setCurrentIndex(found);
      else
        on_endpoint_selchange();
    }
  }
  // These defaults are fixed texts, not looked up from a variable as the endpoint's is.
  reset_vmeas(m_near_end_vmeas_rise, dset_iot::kHalfVccio);
  reset_vmeas(m_near_end_vmeas_fall, dset_iot::kHalfVccio);
  reset_vmeas(m_far_end_vmeas_rise, dset_iot::kHalfSwing);
  reset_vmeas(m_far_end_vmeas_fall, dset_iot::kHalfSwing);
}

// Writes the working copies without comparing them, so options_changed is raised at each call.
bool DSET_IO_TIMING_PAGE::store_settings() {
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  o->acf_1500 = m_endpoint;
  o->options_changed = true;
  o->acf_1501_arg4 = m_near_end_vmeas_rise_value;
  o->acf_1501_arg5 = m_near_end_vmeas_fall_value;
  o->acf_1502_arg4 = m_far_end_vmeas_rise_value;
  o->acf_1502_arg5 = m_far_end_vmeas_fall_value;
  return true;
}

// Returns null if the memory for the page cannot be allocated, so the caller has to check the
// result.
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_io_timing_page(AFCQ_TREE_SHEET* sheet) {
  return new (std::nothrow) DSET_IO_TIMING_PAGE(sheet);
}
