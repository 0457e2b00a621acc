/*
 * Runs a modal editor for the settings of a group of pages: which pages are checked, their
 * comment, and how they are addressed. The caller's values wait in members until init_controls
 * puts them into the widgets, so those members must be set before it is called. From then on the
 * list rows hold the live check state under kCheckRole, and m_page_flags is a copy refreshed from
 * them by read_page_flags. The address mode and the flags follow the user's clicks at once, while
 * the comment member changes only when OnOK accepts.
 */
#include "cpfq_sof_data_prop_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "cpfq.h"
#include "cpfq_dialog_help.h"
#include "cpfq_msgs.h"
#include "pgm_device.h"

namespace {

const char* const kSofDataPropDlgSource = "cpfq_sof_data_prop_dlg";
// Doubles as the help topic, so a new window title also changes the topic that F1 asks for.
const char* const kSofDataPropDlgTitle = "SOF Data Properties";
// The icon column of a page row, in viewport pixels.
constexpr int kIconLeft = 4;
// Both bounds are inclusive: a click at x = 17 toggles the page, one at x = 18 only selects the
// row.
constexpr int kIconRight = 17;
constexpr int kPageCount = 8;

}  // namespace

// The signal goes out before the base class handles the press, so a check toggles before the
// selection moves. The position is in viewport coordinates, as itemAt expects.
void CPFQ_LIST_WIDGET::mousePressEvent(QMouseEvent* event) {
  emit mouse_click(event->pos());
  QListWidget::mousePressEvent(event);
}

CPFQ_SOF_DATA_PROP_DLG::CPFQ_SOF_DATA_PROP_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(kSofDataPropDlgTitle);
  // The order matters: index 0 is the checked icon and index 1 the unchecked one, and the code
  // below picks them by number.
  m_page_icons << QIcon(":icons/cpfq_check_icon.png") << QIcon(":icons/cpfq_uncheck_icon.png");
  m_start_edit = new AFCQ_HEX_EDIT(8);
  m_start_edit->setText(CPFQ_START_ADDRESS_TEXT);
  m_start_label = new QLabel(tr("&Start address (32-bit hexadecimal):"));
  m_start_label->setBuddy(m_start_edit);
  m_end_edit = new AFCQ_HEX_EDIT(8);
  m_end_edit->setText(CPFQ_END_ADDRESS_TEXT);
  m_end_label = new QLabel(tr("&End address (32-bit hexadecimal):"));
  m_end_label->setBuddy(m_end_edit);
  m_page_list = new CPFQ_LIST_WIDGET;
  m_page_list->setFixedHeight(136);
  m_comment_edit = new QLineEdit;
  // Accepts letters and digits, each followed by at most one underscore: "Page_0_3" passes, while
  // "_0" and "A__B" do not. The generated page comments fit this pattern.
  m_comment_validator =
      new QRegularExpressionValidator(QRegularExpression("([A-Za-z0-9]_?)+"), m_comment_edit);
  m_comment_edit->setValidator(m_comment_validator);
  QLabel* comment_label = new QLabel(tr("Selected pages comment:"));
  comment_label->setBuddy(m_comment_edit);
  m_address_combo = new QComboBox;
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_pages_group = new QGroupBox(tr("Pages"));
  m_address_group = new QGroupBox(tr("&Address mode for selected pages"));

  QGridLayout* address_grid = new QGridLayout(m_address_group);
  address_grid->addWidget(m_address_combo, 0, 0, 1, 2);
  address_grid->addWidget(m_start_label, 1, 0);
  address_grid->addWidget(m_start_edit, 1, 1);
  address_grid->addWidget(m_end_label, 2, 0);
  address_grid->addWidget(m_end_edit, 2, 1);

  QVBoxLayout* pages_layout = new QVBoxLayout(m_pages_group);
  pages_layout->addWidget(m_page_list);
  QHBoxLayout* comment_row = new QHBoxLayout;
  comment_row->addWidget(comment_label);
  comment_row->addWidget(m_comment_edit);
  pages_layout->addLayout(comment_row);
  pages_layout->addWidget(m_address_group);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages_group);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  // OK goes to OnOK rather than straight to accept, so that a refused name can keep the dialog
  // open.
  connect(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
  // activated fires only on a choice by the user, not on setCurrentIndex, which is why
  // init_controls calls the slot itself.
  connect(m_address_combo, SIGNAL(activated(int)), this, SLOT(on_selchange_address_type()));
  connect(m_page_list, SIGNAL(mouse_click(QPoint)), this, SLOT(on_click_pages(QPoint)));
  connect(m_start_edit, SIGNAL(textChanged(const QString)), this, SLOT(on_update_ok()));
  connect(m_end_edit, SIGNAL(textChanged(const QString)), this, SLOT(on_update_ok()));
}

CPFQ_SOF_DATA_PROP_DLG::~CPFQ_SOF_DATA_PROP_DLG() = default;

QString CPFQ_SOF_DATA_PROP_DLG::get_help_topic_string() const { return kSofDataPropDlgTitle; }

bool CPFQ_SOF_DATA_PROP_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, get_help_topic_string(), kSofDataPropDlgSource);
  return AFCQ_DIALOG::event(event);
}

void CPFQ_SOF_DATA_PROP_DLG::init_controls() {
  fill_page_list();
  m_comment_edit->setText(QString::fromLocal8Bit(m_comment.c_str()));
  m_address_combo->clear();
  m_address_combo->addItem(CPFQ_PAGE_ADDRESS_MODES[0]);
  m_address_combo->addItem(CPFQ_PAGE_ADDRESS_MODES[1]);
  if (m_start_mode_allowed) m_address_combo->addItem(CPFQ_PAGE_ADDRESS_MODES[2]);
  // Mode 2 without its entry in the list falls back to entry 0; the slot called below then stores
  // 0 in m_address_mode and resets both address texts.
  const int entry = m_address_mode == 1 ? 1 : (m_address_mode == 2 && m_start_mode_allowed) ? 2 : 0;
  m_address_combo->setCurrentIndex(entry);
  on_selchange_address_type();
}

// Rebuilds the rows from m_page_flags. The row number is the page number, which the other methods
// rely on. Clearing the list loses the current row, so it is noted first and restored afterwards.
void CPFQ_SOF_DATA_PROP_DLG::fill_page_list() {
  const int current = m_page_list->currentRow();
  m_page_list->clear();
  for (int page = 0; page < kPageCount; ++page) {
    QListWidgetItem* row = new QListWidgetItem(m_page_icons[1], QString::number(page));
    row->setData(kCheckRole, false);
    m_page_list->addItem(row);
    set_check(page, m_page_flags[page]);
  }
  if (current >= 0 && current < kPageCount)
    m_page_list->setCurrentRow(current);
  else
    m_page_list->setCurrentItem(nullptr);
}

// A missing row gives an invalid QVariant and reads as unchecked, so calling this before the list
// is filled would clear the flags.
void CPFQ_SOF_DATA_PROP_DLG::read_page_flags() {
  for (int page = 0; page < kPageCount; ++page) {
    const QListWidgetItem* row = m_page_list->item(page);
    const QVariant value = row != nullptr ? row->data(kCheckRole) : QVariant();
    m_page_flags[page] = value.canConvert<bool>() && value.toBool();
  }
}

void CPFQ_SOF_DATA_PROP_DLG::on_selchange_address_type() {
  switch (m_address_combo->currentIndex()) {
    case -1:
      // No entry chosen (a script's mode past the last one): both fields
      // take what is typed; the address mode stays.
      for (QWidget* w : {static_cast<QWidget*>(m_start_label), static_cast<QWidget*>(m_start_edit),
                         static_cast<QWidget*>(m_end_label), static_cast<QWidget*>(m_end_edit)})
        w->setEnabled(true);
      break;
    case 1:
      m_address_mode = 1;
      for (QWidget* w : {static_cast<QWidget*>(m_start_label), static_cast<QWidget*>(m_start_edit),
                         static_cast<QWidget*>(m_end_label), static_cast<QWidget*>(m_end_edit)})
        w->setEnabled(true);
      break;
    case 2:
      // In this mode the end is fixed: its text is reset and locked, and only the start can be
      // typed.
      m_end_edit->setText(CPFQ_END_ADDRESS_TEXT);
      m_address_mode = 2;
      m_start_label->setEnabled(true);
      m_start_edit->setEnabled(true);
      m_end_label->setEnabled(false);
      m_end_edit->setEnabled(false);
      break;
    default:
      // Entry 0 takes no typed addresses, so whatever was entered under another mode is replaced
      // by the default texts.
      m_start_edit->setText(CPFQ_START_ADDRESS_TEXT);
      m_end_edit->setText(CPFQ_END_ADDRESS_TEXT);
      m_address_mode = 0;
      for (QWidget* w : {static_cast<QWidget*>(m_start_label), static_cast<QWidget*>(m_start_edit),
                         static_cast<QWidget*>(m_end_label), static_cast<QWidget*>(m_end_edit)})
        w->setEnabled(false);
      break;
  }
}

void CPFQ_SOF_DATA_PROP_DLG::on_click_pages(QPoint pos) {
  if (pos.x() < kIconLeft || pos.x() > kIconRight) return;
  QListWidgetItem* row = m_page_list->itemAt(pos);
  // A click below the last row hits no item.
  if (row == nullptr) return;
  const bool checked = row->data(kCheckRole).toBool();
  // Icon and role must change together: the icon is only what the user sees, the role is what gets
  // read back.
  row->setIcon(m_page_icons[checked ? 1 : 0]);
  row->setData(kCheckRole, !checked);
  // Must come before update_data, which builds the comment from m_page_flags and not from the
  // rows.
  read_page_flags();
  update_data();
}

// Replaces the comment, including one the user typed, with a name made from the checked pages:
// pages 0 and 3 give "Page_0_3" and a count of 2, no pages give just "Page".
void CPFQ_SOF_DATA_PROP_DLG::update_data() {
  QString comment = "Page";
  int checked = 0;
  for (int page = 0; page < kPageCount; ++page) {
    if (!m_page_flags[page]) continue;
    comment += QString("_%1").arg(page);
    ++checked;
  }
  m_checked_count = checked;
  m_comment_edit->setText(comment);
  on_update_ok();
}

// OK needs both address texts and at least one checked page. The checks are read from the rows, so
// the result does not depend on m_page_flags being current.
void CPFQ_SOF_DATA_PROP_DLG::on_update_ok() {
  bool any_page = false;
  for (int page = 0; page < m_page_list->count(); ++page) any_page = any_page || get_check(page);
  m_button_box->button(QDialogButtonBox::Ok)
      ->setEnabled(!m_start_edit->text().isEmpty() && !m_end_edit->text().isEmpty() && any_page);
}

// Can only switch a check on; false leaves the row as it is. That suits fill_page_list, whose new
// rows start unchecked.
void CPFQ_SOF_DATA_PROP_DLG::set_check(int i, bool check) {
  QListWidgetItem* row = m_page_list->item(i);
  if (!check || row == nullptr) return;
  row->setIcon(m_page_icons[0]);
  row->setData(kCheckRole, true);
}

bool CPFQ_SOF_DATA_PROP_DLG::get_check(int i) {
  const QListWidgetItem* row = m_page_list->item(i);
  return row != nullptr && row->data(kCheckRole).toBool();
}

void CPFQ_SOF_DATA_PROP_DLG::on_click_address() { close(); }

// A page name may match neither a reserved name, whatever its case, nor a device that the index
// finds.
bool CPFQ_SOF_DATA_PROP_DLG::is_name_taken(const QString& name) {
  for (const char* reserved : CPFQ_RESERVED_PAGE_NAMES)
    if (name.compare(reserved, Qt::CaseInsensitive) == 0) return true;
  return PGM_DEVICE_INDEX::lookup_device(name.toLocal8Bit().constData()) != nullptr;
}

void CPFQ_SOF_DATA_PROP_DLG::OnOK() {
  const QString text = m_comment_edit->text();
  if (is_name_taken(text)) {
    MSG_O* msg = make_msg_OCPFQ_DUPLICATE_DEVICE(text.toLocal8Bit().constData());
    msg->prompt();
    delete msg;
    // The dialog stays open with the refused text selected for retyping, and m_comment keeps its
    // former value.
    m_comment_edit->setFocus();
    m_comment_edit->selectAll();
    return;
  }
  // The results are stored before accept, which ends the dialog and lets the caller read them.
  read_page_flags();
  m_comment = text.toLocal8Bit().toStdString();
  accept();
}
