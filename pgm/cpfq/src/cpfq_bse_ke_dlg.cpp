/*
 * Lets a user enter an encryption key, its confirmation and a key name by on-screen keypad or
 * keyboard. The edit fields never change their own text: they emit each character as key_press,
 * the dialog's slot hands it back to handle_typed_char(), and accepted characters reach
 * enter_char() or edit_key_name(), which update the dialog's strings and write them back to the
 * fields. Nearly every change ends in refresh(), which derives the fields' modes and the enabled
 * buttons from the lengths, the entry method and the focus. The set_ methods come first, then
 * prepare(), before the dialog is shown.
 */
#include "cpfq_bse_ke_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_dialog_help.h"
#include "cpfq_msgs.h"
#include "cpfq_narrow_button.h"

namespace {

const char* const kBseKeDlgSource = "cpfq_bse_ke_dlg";
const char* const kTitle = "SOF File Properties: Bitstream Encryption - Key Entry";
const char* const kKeypadMethod = "On-screen Keypad";
const char* const kKeyboardMethod = "Keyboard";
// The position of a label is also the index of its button and of its slot in keypad_slots, so the
// two orders must stay the same.
const char* const kKeypadLabels = "0123456789ABCDEF";
constexpr int kKeypadWidth = 50;
constexpr int kKeyFieldWidth = 250;
constexpr int kCounterWidth = 50;
constexpr int kIconNumber = 44;

// Takes ownership of the message and deletes it once the prompt returns, so callers pass a freshly
// made one and keep no pointer to it.
void show_prompt_bse_ke_dlg(MSG_O* msg) {
  if (msg == nullptr) MSG_INTERNAL_ERROR::report("msg != NULL", CPFQ_MODULE, kBseKeDlgSource, __LINE__);
  msg->prompt();
  delete msg;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The underscore is accepted too, although the prompt for a refused character speaks of
// alphanumeric ones.
bool is_name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

CPFQ_BSE_EDIT::CPFQ_BSE_EDIT(QWidget* parent) : QLineEdit(parent) {
  // Dropped text is typed, through the field's checks (whatever the echo
  // mode says of drops).
  setAcceptDrops(true);
}
CPFQ_BSE_EDIT::~CPFQ_BSE_EDIT() = default;

// Calls QWidget rather than QLineEdit, so a click neither moves the cursor nor starts a selection.
// The dialog's refresh(), reached through mouse_click, puts the cursor at the end instead.
void CPFQ_BSE_EDIT::mousePressEvent(QMouseEvent* event) {
  emit mouse_click();
  QWidget::mousePressEvent(event);
}

void CPFQ_BSE_EDIT::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the window system's selection: typed, as any
  // other paste, never inserted as it stands.
  if (event->button() == Qt::MiddleButton) {
    QClipboard* clipboard = QApplication::clipboard();
    // Only some window systems have a selection clipboard, and a release outside the field is a
    // cancelled click, so either case pastes nothing.
    if (clipboard->supportsSelection() && rect().contains(event->pos()))
      type_text(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// Skips QLineEdit's own key handling, which would insert text and move the cursor behind the
// dialog's back. QWidget ignores the key, so it travels on to the dialog; that is how Return can
// still press the default button.
void CPFQ_BSE_EDIT::keyPressEvent(QKeyEvent* event) {
  // The paste keys paste as the menu does; any other key is typed.
  if (event->matches(QKeySequence::Paste)) {
    type_text(QApplication::clipboard()->text());
    return;
  }
  emit key_press(event->text());
  QWidget::keyPressEvent(event);
}

void CPFQ_BSE_EDIT::contextMenuEvent(QContextMenuEvent* event) {
  // Only Paste, which types the clipboard's text: the field's text is the
  // dialog's, never edited in place.
  QMenu menu(this);
  QAction* paste = menu.addAction(tr("&Paste"));
  paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
  // The lambda may hold a reference to this local because exec() blocks until the menu closes, and
  // the signal comes before that.
  bool chosen = false;
  connect(paste, &QAction::triggered, [&chosen] { chosen = true; });
  menu.exec(event->globalPos());
  // Typed once the menu is gone and the field's window is active again.
  if (chosen) QTimer::singleShot(0, this, [this] { type_text(QApplication::clipboard()->text()); });
}

// Replaces QLineEdit's insertion at the drop point: dropped text is appended at the end like typed
// text. The drop is accepted even when it carries no text.
void CPFQ_BSE_EDIT::dropEvent(QDropEvent* event) {
  if (event->mimeData() != nullptr && event->mimeData()->hasText()) type_text(event->mimeData()->text());
  event->acceptProposedAction();
}

// Only committed text counts; the preedit text of a composition in progress is not shown or
// stored.
void CPFQ_BSE_EDIT::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) type_text(event->commitString());
  event->accept();
}

// Feeds text through the same signal as real keys and stops at the first character the dialog
// refuses, so one bad paste gives one prompt, not one for each character. With the keyboard
// method, pasting "12G4" enters 1 and 2, prompts for G and never tries 4. White space is trimmed
// at the ends only.
void CPFQ_BSE_EDIT::type_text(const QString& text) {
  // As a user who clicks into the field and types.
  setFocus(Qt::OtherFocusReason);
  // Must follow setFocus(): the slot makes this field the current one and calls refresh(), which
  // sets the mode and m_room only for a key field that has the focus.
  emit mouse_click();
  for (const QChar ch : text.trimmed()) {
    m_taken = false;
    emit key_press(QString(ch));
    // key_press is connected directly, so handle_typed_char() has already run and set m_taken when
    // emit returns.
    if (!m_taken) return;
  }
}

// Checks one character by the field's mode and passes it to the dialog. Mode 0 refuses typing,
// mode 1 takes hexadecimal digits, mode 2 takes key name characters. Returns true, and sets
// m_taken for type_text(), only when the character was passed on.
bool CPFQ_BSE_EDIT::handle_typed_char(const QString& text) {
  m_taken = false;
  if (text.isEmpty()) return false;
  // Only the first character counts. One outside Latin-1 becomes 0, which both character checks
  // refuse.
  const char c = text.at(0).toLatin1();
  // Return is no input; it is left for the dialog without a prompt.
  if (c == '\r') return false;
  switch (m_mode) {
    case 0:
      show_prompt_bse_ke_dlg(make_msg_OCPFQ_USE_KEYPAD());
      return false;
    case 1:
      // refresh() clears m_dialog while the field may not take keys, so a null pointer means the
      // input is dropped silently.
      if (m_dialog == nullptr) return false;
      // Backspace is tested before m_room, or a full field could not be corrected. The room test
      // in turn precedes the digit test, so a full field reports its limit whatever is typed.
      if (c == '\b') {
        m_dialog->enter_char(c);
      } else if (!m_room) {
        // Each hexadecimal digit holds 4 bits: a 256-bit key is reported as 64 characters.
        const int bits = static_cast<int>(m_dialog->m_n_key_bits);
        show_prompt_bse_ke_dlg(make_msg_OCPFQ_MAX_NUM_CHARS(bits, bits / 4));
        return false;
      } else if (is_hex(c)) {
        m_dialog->enter_char(c);
      } else {
        show_prompt_bse_ke_dlg(make_msg_OCPFQ_INVALID_CHAR(c, "hexadecimal"));
        return false;
      }
      m_taken = true;
      return true;
    case 2:
      if (m_dialog == nullptr) return false;
      if (c != '\b' && !is_name_char(c)) {
        show_prompt_bse_ke_dlg(make_msg_OCPFQ_INVALID_CHAR(c, "alphanumeric"));
        return false;
      }
      m_dialog->edit_key_name(c);
      m_taken = true;
      return true;
    default:
      return false;
  }
}

CPFQ_BSE_KE_DLG::CPFQ_BSE_KE_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_entry_method(kKeypadMethod) {
  // Widgets are created without a parent here; the layouts of m_group and of the dialog adopt them
  // when they are added.
  setWindowTitle(kTitle);
  setWindowIcon(afcq_get_icon(kIconNumber));

  m_instruction_label = new QLabel;
  m_key_label = new QLabel;
  m_confirm_label = new QLabel;
  m_method_combo = new QComboBox;
  m_show_key_box = new QCheckBox(tr("Show entered keys"));
  m_key_name_edit = new CPFQ_BSE_EDIT;
  m_key_edit = new CPFQ_BSE_EDIT;
  m_key_edit->setFixedWidth(kKeyFieldWidth);
  m_confirm_edit = new CPFQ_BSE_EDIT;
  m_confirm_edit->setFixedWidth(kKeyFieldWidth);
  m_key_counter = new QLineEdit("0");
  m_confirm_counter = new QLineEdit("0");
  for (QLineEdit* counter : {m_key_counter, m_confirm_counter}) {
    counter->setReadOnly(true);
    counter->setFixedWidth(kCounterWidth);
  }
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  QGridLayout* keypad = new QGridLayout;
  for (int i = 0; i < 16; ++i) {
    m_keypad[i] = new CPFQ_NARROW_BUTTON(QString(QChar(kKeypadLabels[i])), kKeypadWidth);
    // Four buttons in a row: B has index 11 and lands in row 2, column 3. Clear goes below them in
    // row 4, over two columns.
    keypad->addWidget(m_keypad[i], i / 4, i % 4, Qt::AlignCenter);
  }
  m_clear_button = new QPushButton(tr("Clear"));
  keypad->addWidget(m_clear_button, 4, 0, 1, 2);
  QHBoxLayout* keypad_row = new QHBoxLayout;
  keypad_row->addStretch();
  keypad_row->addLayout(keypad);
  keypad_row->addStretch();

  QHBoxLayout* key_row = new QHBoxLayout;
  key_row->addWidget(m_key_edit);
  key_row->addWidget(m_key_counter);
  QHBoxLayout* confirm_row = new QHBoxLayout;
  confirm_row->addWidget(m_confirm_edit);
  confirm_row->addWidget(m_confirm_counter);

  m_group = new QGroupBox(tr("Key entry"));
  QFormLayout* form = new QFormLayout(m_group);
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  form->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
  form->setLabelAlignment(Qt::AlignLeft);
  form->addRow(tr("Key Entry Method:"), m_method_combo);
  form->addRow(m_instruction_label);
  form->addRow(m_show_key_box);
  form->addRow(tr("Key Name (alphanumeric):"), m_key_name_edit);
  form->addRow(m_key_label, key_row);
  form->addRow(m_confirm_label, confirm_row);
  form->addRow(keypad_row);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(m_group);
  layout->addWidget(m_button_box);
  // Ties the dialog to its size hint, so it follows its contents and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  const char* const keypad_slots[16] = {SLOT(on_click_0()), SLOT(on_click_1()), SLOT(on_click_2()), SLOT(on_click_3()),
                                 SLOT(on_click_4()), SLOT(on_click_5()), SLOT(on_click_6()), SLOT(on_click_7()),
                                 SLOT(on_click_8()), SLOT(on_click_9()), SLOT(on_click_a()), SLOT(on_click_b()),
                                 SLOT(on_click_c()), SLOT(on_click_d()), SLOT(on_click_e()), SLOT(on_click_f())};
  for (int i = 0; i < 16; ++i) connect(m_keypad[i], SIGNAL(clicked()), this, keypad_slots[i]);
  connect(m_clear_button, SIGNAL(clicked()), this, SLOT(on_click_clear()));
  // clicked() and the combo's activated() fire only for user actions. set_show_keys() and
  // prepare() can therefore set these widgets without running the slots, which would overwrite the
  // state being loaded.
  connect(m_show_key_box, SIGNAL(clicked()), this, SLOT(on_click_show_key()));
  connect(m_key_name_edit, SIGNAL(key_press(QString)), this, SLOT(on_keypress_key_name_edit(QString)));
  connect(m_key_edit, SIGNAL(key_press(QString)), this, SLOT(on_keypress_key_edit(QString)));
  connect(m_confirm_edit, SIGNAL(key_press(QString)), this, SLOT(on_keypress_confirm_edit(QString)));
  // Tabbing into a field selects its text without a mouse press, so selectionChanged is needed as
  // well as mouse_click to make that field the current one.
  connect(m_key_edit, SIGNAL(selectionChanged()), this, SLOT(on_click_key_edit()));
  connect(m_key_edit, SIGNAL(mouse_click()), this, SLOT(on_click_key_edit()));
  connect(m_confirm_edit, SIGNAL(selectionChanged()), this, SLOT(on_click_confirm_edit()));
  connect(m_confirm_edit, SIGNAL(mouse_click()), this, SLOT(on_click_confirm_edit()));
  connect(m_key_edit, SIGNAL(editingFinished()), this, SLOT(on_killfocus_key_edit()));
  connect(m_confirm_edit, SIGNAL(editingFinished()), this, SLOT(on_killfocus_key_edit()));
  connect(m_method_combo, SIGNAL(activated(int)), this, SLOT(on_select_entry_method()));
  connect(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
}

CPFQ_BSE_KE_DLG::~CPFQ_BSE_KE_DLG() {
  // A deleted child leaves its parent's child list, so the parent does not delete these fields a
  // second time.
  delete m_key_name_edit;
  delete m_key_edit;
  delete m_confirm_edit;
}

void CPFQ_BSE_KE_DLG::set_key_name(const QString& name) {
  m_key_name = name;
  m_key_name_edit->setText(name);
}

// Keeps the string, its length, the counter and the field in step, but does not update the
// buttons; prepare() does that later.
void CPFQ_BSE_KE_DLG::set_key_text(const QString& key) {
  m_key = key;
  m_key_len = key.length();
  m_key_counter->setText(QString::number(m_key_len));
  m_key_edit->setText(key);
}

void CPFQ_BSE_KE_DLG::set_confirm_text(const QString& key) {
  m_confirm_key = key;
  m_confirm_len = key.length();
  m_confirm_counter->setText(QString::number(m_confirm_len));
  m_confirm_edit->setText(key);
}

void CPFQ_BSE_KE_DLG::set_show_keys(bool show) {
  m_show_keys = show;
  m_show_key_box->setChecked(show);
}

// A key the user can read needs no confirmation, so showing it disables the confirm row; OnOK()
// and the OK rule in refresh() skip the confirmation in the same case. The confirm field itself
// stays masked in both modes.
void CPFQ_BSE_KE_DLG::show_key_mode() {
  for (QWidget* w : {static_cast<QWidget*>(m_confirm_label), static_cast<QWidget*>(m_confirm_edit),
                     static_cast<QWidget*>(m_confirm_counter)})
    w->setEnabled(!m_show_keys);
  m_key_edit->setEchoMode(m_show_keys ? QLineEdit::Normal : QLineEdit::Password);
  m_confirm_edit->setEchoMode(QLineEdit::Password);
}

// Brings the widgets in line with the values set before. It needs m_n_key_bits and m_entry_method
// in place, since the labels, the length limit and the combo's selection come from them.
void CPFQ_BSE_KE_DLG::prepare() {
  m_key_len = m_key.length();
  m_key_counter->setText(QString::number(m_key_len));
  m_confirm_counter->setText(QString::number(m_confirm_key.length()));
  m_key_name_edit->m_mode = 2;
  m_key_name_edit->m_dialog = this;
  m_method_combo->clear();
  m_method_combo->addItem(kKeypadMethod);
  m_method_combo->addItem(kKeyboardMethod);
  // A method that matches neither item gives index -1, which leaves the combo without a selection.
  m_method_combo->setCurrentIndex(m_method_combo->findText(m_entry_method, Qt::MatchExactly | Qt::MatchCaseSensitive));
  show_key_mode();
  m_key_label->setText(QString("Key (%0-bit hexadecimal)").arg(m_n_key_bits));
  m_confirm_label->setText(QString("Confirm Key (%0-bit hexadecimal)").arg(m_n_key_bits));
  refresh();
}

// Recomputes what the user may do from the current state, so it can be called at any time and as
// often as needed. The keypad and Clear work only while a key field has the focus; otherwise both
// are disabled and the key fields go back to mode 0.
void CPFQ_BSE_KE_DLG::refresh() {
  // Required number of digits: 128 key bits give 32, 256 give 64.
  const int limit = static_cast<int>(m_n_key_bits / 4);
  const bool keypad_method = m_entry_method == kKeypadMethod;
  QWidget* focus = QApplication::focusWidget();
  bool can_clear = false;
  bool keypad_on = false;
  if (focus == m_key_edit || focus == m_confirm_edit) {
    // Length and room belong to the current field; 0 is the key and any other value the
    // confirmation.
    CPFQ_BSE_EDIT* current = m_current_field == 0 ? m_key_edit : m_confirm_edit;
    const int length = m_current_field == 0 ? m_key_len : m_confirm_len;
    can_clear = length > 0;
    const bool room = length < limit;
    current->m_room = room;
    for (CPFQ_BSE_EDIT* field : {m_key_edit, m_confirm_edit}) {
      field->m_mode = keypad_method ? 0 : 1;
      // With the keypad method the fields get no dialog, and mode 0 answers a typed character with
      // a prompt to use the keypad.
      field->m_dialog = keypad_method ? nullptr : this;
    }
    keypad_on = keypad_method && room;
    CPFQ_BSE_EDIT* focused = static_cast<CPFQ_BSE_EDIT*>(focus);
    focused->setFocus();
    const QLineEdit* counter = focused == m_key_edit ? m_key_counter : m_confirm_counter;
    // Input is appended, so the cursor belongs at the end, and the counter holds that position.
    // Moving the cursor drops a selection, which emits selectionChanged and enters refresh()
    // again; the nested call finds no selection, so it goes no deeper.
    focused->setCursorPosition(counter->text().toInt());
  } else {
    for (CPFQ_BSE_EDIT* field : {m_key_edit, m_confirm_edit}) {
      field->m_mode = 0;
      field->m_dialog = nullptr;
    }
  }
  for (QPushButton* b : m_keypad) b->setEnabled(keypad_on);
  m_instruction = keypad_method ? "Use the on-screen keypad for entering the encryption key"
                                : "Use the keyboard for entering the encryption key";
  m_instruction_label->setText(m_instruction);
  m_clear_button->setEnabled(can_clear);
  // OK needs a name, a full-length key and, unless the keys are shown, a full-length confirmation.
  // Only lengths are compared here; whether the two keys agree is checked in OnOK().
  const bool ok = m_key_len == limit && !m_key_name.isEmpty() && (m_show_keys || m_confirm_len == limit);
  m_button_box->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

// Returns the focus to the current key field after a button was used. It must run before
// refresh(), which would otherwise see the focus elsewhere and disable the keypad after every
// click.
void CPFQ_BSE_KE_DLG::refocus() {
  CPFQ_BSE_EDIT* current = m_current_field == 0 ? m_key_edit : m_confirm_edit;
  current->setFocus();
  current->setCursorPosition(m_current_field == 0 ? m_key_len : m_confirm_len);
}

// The one place where keypad, keyboard and pasted characters change a key. It appends to the
// current field's string, or removes the last character on backspace, and relies on its callers
// for the checks: refresh() disables the keypad when the field is full, and handle_typed_char()
// tests m_room.
void CPFQ_BSE_KE_DLG::enter_char(char c) {
  QString& text = m_current_field == 0 ? m_key : m_confirm_key;
  if (c == '\b') {
    if (!text.isEmpty()) text.chop(1);
  } else {
    text.append(QChar(c));
  }
  m_key_len = m_key.length();
  m_confirm_len = m_confirm_key.length();
  m_key_edit->setText(m_key);
  m_confirm_edit->setText(m_confirm_key);
  m_key_counter->setText(QString::number(m_key_len));
  m_confirm_counter->setText(QString::number(m_confirm_len));
  refocus();
  // Updates m_room before type_text() sends its next character. With a limit of 64, the 64th
  // character clears it and the 65th is refused.
  refresh();
}

void CPFQ_BSE_KE_DLG::edit_key_name(char c) {
  if (c == '\b') {
    if (!m_key_name.isEmpty()) m_key_name.chop(1);
  } else {
    m_key_name.append(QChar(c));
  }
  // The field shows only what m_key_name holds, so the string is changed first. The refresh()
  // after it is needed because OK depends on the name being non-empty.
  m_key_name_edit->setText(m_key_name);
  refresh();
}

void CPFQ_BSE_KE_DLG::on_click_0() { enter_char('0'); }
void CPFQ_BSE_KE_DLG::on_click_1() { enter_char('1'); }
void CPFQ_BSE_KE_DLG::on_click_2() { enter_char('2'); }
void CPFQ_BSE_KE_DLG::on_click_3() { enter_char('3'); }
void CPFQ_BSE_KE_DLG::on_click_4() { enter_char('4'); }
void CPFQ_BSE_KE_DLG::on_click_5() { enter_char('5'); }
void CPFQ_BSE_KE_DLG::on_click_6() { enter_char('6'); }
void CPFQ_BSE_KE_DLG::on_click_7() { enter_char('7'); }
void CPFQ_BSE_KE_DLG::on_click_8() { enter_char('8'); }
void CPFQ_BSE_KE_DLG::on_click_9() { enter_char('9'); }
void CPFQ_BSE_KE_DLG::on_click_a() { enter_char('A'); }
void CPFQ_BSE_KE_DLG::on_click_b() { enter_char('B'); }
void CPFQ_BSE_KE_DLG::on_click_c() { enter_char('C'); }
void CPFQ_BSE_KE_DLG::on_click_d() { enter_char('D'); }
void CPFQ_BSE_KE_DLG::on_click_e() { enter_char('E'); }
void CPFQ_BSE_KE_DLG::on_click_f() { enter_char('F'); }

void CPFQ_BSE_KE_DLG::on_click_key_edit() {
  m_current_field = 0;
  refresh();
}

void CPFQ_BSE_KE_DLG::on_click_confirm_edit() {
  // The confirm field is number 2, not 1; the code here tests only for 0 or not 0.
  m_current_field = 2;
  refresh();
}

// Empties the current field only; the other key keeps its text.
void CPFQ_BSE_KE_DLG::on_click_clear() {
  if (m_current_field == 0) {
    m_key.clear();
    m_key_len = 0;
    m_key_edit->clear();
    m_key_counter->setText("0");
  } else {
    m_confirm_key.clear();
    m_confirm_len = 0;
    m_confirm_edit->clear();
    m_confirm_counter->setText("0");
  }
  refocus();
  refresh();
}

void CPFQ_BSE_KE_DLG::on_select_entry_method() {
  m_entry_method = m_method_combo->currentText();
  // The combo usually has the focus now, so the keypad stays disabled until the user goes back to
  // a key field.
  refresh();
}

void CPFQ_BSE_KE_DLG::on_click_show_key() {
  m_show_keys = m_show_key_box->isChecked();
  show_key_mode();
  refresh();
}

void CPFQ_BSE_KE_DLG::on_keypress_key_name_edit(QString text) {
  // Keys such as Shift arrive with empty text and are no input.
  if (!text.isEmpty()) m_key_name_edit->handle_typed_char(text);
}

void CPFQ_BSE_KE_DLG::on_keypress_key_edit(QString text) {
  if (!text.isEmpty()) m_key_edit->handle_typed_char(text);
}

void CPFQ_BSE_KE_DLG::on_keypress_confirm_edit(QString text) {
  if (!text.isEmpty()) m_confirm_edit->handle_typed_char(text);
}

void CPFQ_BSE_KE_DLG::on_killfocus_key_edit() {
  QWidget* focus = QApplication::focusWidget();
  // Refreshes only when the focus went to the name or a counter, to switch off the keypad and
  // Clear. If it went to one of those buttons, a refresh would disable the button in the middle of
  // its click.
  if (focus == m_key_name_edit || focus == m_key_counter || focus == m_confirm_counter) refresh();
}

void CPFQ_BSE_KE_DLG::OnOK() {
  // Equal lengths got the user this far; the contents are compared only now. On a mismatch the
  // dialog stays open with both entries kept.
  if (!m_show_keys && m_key != m_confirm_key) {
    show_prompt_bse_ke_dlg(make_msg_OCPFQ_MISMATCH_KEYS());
    return;
  }
  accept();
}

bool CPFQ_BSE_KE_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, kTitle, kBseKeDlgSource);
  return AFCQ_DIALOG::event(event);
}
