// The key entry dialog, driven with its keypad and the keyboard as a user
// types a key.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "afcq_layout_check.h"
#include "cpfq_bse_ke_dlg.h"
#include "cpfq_window_fixture.h"

namespace cpfq_bse_ke_test {

class CpfqKeyEntryTest : public CpfqWindowTest {
 protected:
  // The dialog as the encryption dialog presets it for an Add, shown and
  // active.
  void open(CPFQ_BSE_KE_DLG* d, std::uint32_t bits, bool show_keys, const char* method) {
    d->m_entry_method = method;
    d->set_key_name(QString());
    d->set_key_text(QString());
    d->set_show_keys(show_keys);
    d->m_n_key_bits = bits;
    d->set_confirm_text(QString());
    d->prepare();
    d->show();
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  }
  static bool ok_enabled(const CPFQ_BSE_KE_DLG& d) {
    return d.m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
  }
  static int enabled_keypad_buttons(const CPFQ_BSE_KE_DLG& d) {
    int n = 0;
    for (QPushButton* b : d.m_keypad) n += b->isEnabled() ? 1 : 0;
    return n;
  }
  static void click_box(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
  static void press(CPFQ_BSE_KE_DLG* d, char label) {
    for (QPushButton* b : d->m_keypad)
      if (b->text() == QString(QChar(label))) QTest::mouseClick(b, Qt::LeftButton);
  }
  static std::vector<std::string> prompts(const MSG_CAPTURE& capture) {
    std::vector<std::string> out;
    for (const MSG_CAPTURE::ENTRY& e : capture.prompted()) out.push_back(std::to_string(e.id) + " " + e.text);
    return out;
  }
};

TEST_F(CpfqKeyEntryTest, TheKeypadFillsTheKeyUpToItsLengthAndTypingIsRefused) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  open(&d, 128, false, "On-screen Keypad");
  EXPECT_EQ(d.windowTitle(), "SOF File Properties: Bitstream Encryption - Key Entry");
  EXPECT_EQ(d.m_key_label->text(), "Key (128-bit hexadecimal)");
  EXPECT_EQ(d.m_confirm_label->text(), "Confirm Key (128-bit hexadecimal)");
  EXPECT_EQ(d.m_instruction_label->text(), "Use the on-screen keypad for entering the encryption key");
  // Nothing to type into yet: the keypad waits for a key field.
  EXPECT_EQ(enabled_keypad_buttons(d), 0);
  EXPECT_FALSE(d.m_clear_button->isEnabled());

  QTest::mouseClick(d.m_key_edit, Qt::LeftButton);
  EXPECT_EQ(enabled_keypad_buttons(d), 16);
  const char* const key = "0123456789ABCDEF0123456789ABCDEF";
  for (int i = 0; i < 31; ++i) press(&d, key[i]);
  EXPECT_EQ(d.m_key_counter->text(), "31");
  EXPECT_EQ(enabled_keypad_buttons(d), 16);
  press(&d, key[31]);
  EXPECT_EQ(d.get_key(), key);
  EXPECT_EQ(d.m_key_counter->text(), "32");
  EXPECT_EQ(d.m_key_edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(enabled_keypad_buttons(d), 0);  // the key is full
  EXPECT_TRUE(d.m_clear_button->isEnabled());

  // Typing into a key field under the keypad method is refused; Enter is
  // never a character.
  MSG_CAPTURE capture;
  QTest::keyClicks(d.m_key_edit, "1");
  QTest::keyClick(d.m_key_edit, Qt::Key_Return);
  EXPECT_EQ(prompts(capture), std::vector<std::string>({"206014 Use the keypad to enter the encryption key"}));
  EXPECT_EQ(d.get_key(), key);
  // Clear empties the current field only.
  QTest::mouseClick(d.m_key_edit, Qt::LeftButton);
  QTest::mouseClick(d.m_clear_button, Qt::LeftButton);
  EXPECT_EQ(d.get_key(), "");
  EXPECT_EQ(d.m_key_counter->text(), "0");
  EXPECT_EQ(enabled_keypad_buttons(d), 16);
  d.reject();
}

TEST_F(CpfqKeyEntryTest, KeyboardEntryChecksCharactersAndTheLimit) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  open(&d, 256, false, "On-screen Keypad");
  choose(d.m_method_combo, "Keyboard");
  EXPECT_EQ(d.m_entry_method, "Keyboard");
  EXPECT_EQ(d.m_instruction_label->text(), "Use the keyboard for entering the encryption key");
  QTest::mouseClick(d.m_key_edit, Qt::LeftButton);
  EXPECT_EQ(enabled_keypad_buttons(d), 0);

  MSG_CAPTURE capture;
  // Lower-case digits stay as typed.
  const QString key = QString("abcdef0123456789").repeated(4);
  QTest::keyClicks(d.m_key_edit, key.left(63));
  QTest::keyClicks(d.m_key_edit, "g");
  QTest::keyClicks(d.m_key_edit, key.right(1));
  EXPECT_EQ(d.get_key(), key);
  EXPECT_EQ(d.m_key_counter->text(), "64");
  QTest::keyClicks(d.m_key_edit, "0");
  QTest::keyClick(d.m_key_edit, Qt::Key_Return);
  EXPECT_EQ(prompts(capture),
            std::vector<std::string>(
                {"206021 'g' is not a valid hexadecimal character. Please enter a valid hexadecimal character.",
                 "206020 Key is 256 bits (64 hexadecimal characters). You have reached this limit."}));
  // Backspace still works at the limit.
  QTest::keyClick(d.m_key_edit, Qt::Key_Backspace);
  EXPECT_EQ(d.get_key(), key.left(63));
  EXPECT_EQ(d.m_key_counter->text(), "63");
  EXPECT_EQ(d.m_entry_method, "Keyboard");  // kept for the next run
  d.reject();
}

// Text that enters otherwise than by typing meets the same checks: the
// context menu's Paste, the paste keys, a drop and an input method.
TEST_F(CpfqKeyEntryTest, PastedOrDroppedTextMeetsTheChecksOfTyping) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  open(&d, 128, true, "Keyboard");
  const QString key = "0123456789ABCDEF0123456789ABCDEF";
  auto paste_by_menu = [&d](const QString& text) {
    QApplication::clipboard()->setText(text);
    QTimer::singleShot(0, [] {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* a : menu->actions())
        if (a->text().remove('&') == "Paste") a->trigger();
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), d.m_key_edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(d.m_key_edit, &event);
    // The offscreen platform does not give the dialog back its activation
    // when the menu closes, as a desktop does.
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
  };
  auto paste_by_keys = [&d](const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keySequence(d.m_key_edit, QKeySequence::Paste);
  };
  auto drop = [&d](const QString& text) {
    QMimeData data;
    data.setText(text);
    QDropEvent event(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Handed to the field as the drag and drop machinery would at the end
    // of a drag, which a test cannot start.
    static_cast<QObject*>(d.m_key_edit)->event(&event);
  };
  auto input_method = [&d](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(d.m_key_edit, &event);
  };
  const struct {
    const char* how;
    std::function<void(const QString&)> enter;
  } ways[] = {{"menu", paste_by_menu}, {"keys", paste_by_keys}, {"drop", drop}, {"input method", input_method}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    QTest::mouseClick(d.m_key_edit, Qt::LeftButton);
    QTest::mouseClick(d.m_clear_button, Qt::LeftButton);
    MSG_CAPTURE capture;
    // Twice the key: the field takes the key's length and says why not more.
    way.enter(key + key);
    EXPECT_EQ(d.get_key(), key);
    EXPECT_EQ(d.m_key_edit->text(), key);
    EXPECT_EQ(d.m_key_counter->text(), "32");
    // A character that is no hexadecimal digit stops the text there.
    QTest::mouseClick(d.m_clear_button, Qt::LeftButton);
    way.enter("12G4");
    EXPECT_EQ(d.get_key(), "12");
    EXPECT_EQ(d.m_key_edit->text(), "12");
    EXPECT_EQ(prompts(capture),
              std::vector<std::string>(
                  {"206020 Key is 128 bits (32 hexadecimal characters). You have reached this limit.",
                   "206021 'G' is not a valid hexadecimal character. Please enter a valid hexadecimal character."}));
  }
  d.reject();
}

// The window system's selection, pasted by the middle button into each of
// the three fields, meets the checks of typing (a platform without a
// selection pastes nothing).
TEST_F(CpfqKeyEntryTest, MiddleButtonPasteOfTheSelectionMeetsTheChecksOfTyping) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  // Prepared as open() does; a virtual X server without a window manager
  // may not activate the dialog, which the paste does not need.
  d.m_entry_method = "Keyboard";
  d.set_key_name(QString());
  d.set_key_text(QString());
  d.set_show_keys(false);
  d.m_n_key_bits = 128;
  d.set_confirm_text(QString());
  d.prepare();
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QApplication::setActiveWindow(&d);
  QClipboard* clipboard = QApplication::clipboard();
  const bool selection = clipboard->supportsSelection();
  const QString key = "0123456789ABCDEF0123456789ABCDEF";
  auto middle_paste = [clipboard](CPFQ_BSE_EDIT* field, const QString& text) {
    clipboard->setText(text, QClipboard::Selection);
    QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, QPoint(4, field->height() / 2));
    QApplication::processEvents();
  };
  const struct {
    const char* field;
    CPFQ_BSE_EDIT* edit;
    QString text;
    std::function<QString()> held;  // what the dialog holds for the field
    QString want;
    std::vector<std::string> prompts;
  } rows[] = {
      {"key, too long", d.m_key_edit, key + key, [&d] { return d.get_key(); }, key,
       {"206020 Key is 128 bits (32 hexadecimal characters). You have reached this limit."}},
      {"key, no digit", d.m_key_edit, "12G4", [&d] { return d.get_key(); }, "12",
       {"206021 'G' is not a valid hexadecimal character. Please enter a valid hexadecimal character."}},
      {"confirmation", d.m_confirm_edit, "ab-cd", [&d] { return d.m_confirm_key; }, "ab",
       {"206021 '-' is not a valid hexadecimal character. Please enter a valid hexadecimal character."}},
      {"key name", d.m_key_name_edit, "ab-cd!x", [&d] { return d.get_key_name(); }, "ab",
       {"206021 '-' is not a valid alphanumeric character. Please enter a valid alphanumeric character."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    QTest::mouseClick(row.edit, Qt::LeftButton);
    QTest::mouseClick(d.m_clear_button, Qt::LeftButton);
    if (row.edit == d.m_key_name_edit) d.set_key_name(QString());
    MSG_CAPTURE capture;
    middle_paste(row.edit, row.text);
    // The field shows what the dialog holds, and only what the checks let in.
    EXPECT_EQ(row.held(), selection ? row.want : QString());
    if (row.edit == d.m_key_name_edit) {
      EXPECT_EQ(row.edit->text(), row.held());
    } else {
      EXPECT_EQ(row.edit->text().size(), row.held().size());
    }
    EXPECT_EQ(prompts(capture), selection ? row.prompts : std::vector<std::string>());
  }
  d.reject();
}

TEST_F(CpfqKeyEntryTest, TheKeyNameTakesLettersDigitsAndUnderscoresOnly) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  open(&d, 128, true, "Keyboard");
  MSG_CAPTURE capture;
  QTest::mouseClick(d.m_key_name_edit, Qt::LeftButton);
  QTest::keyClicks(d.m_key_name_edit, "test-az_09x");
  QTest::keyClick(d.m_key_name_edit, Qt::Key_Backspace);
  EXPECT_EQ(d.get_key_name(), "testaz_09");
  EXPECT_EQ(d.m_key_name_edit->text(), "testaz_09");
  EXPECT_EQ(prompts(capture), std::vector<std::string>({"206021 '-' is not a valid alphanumeric character. Please "
                                                        "enter a valid alphanumeric character."}));
  d.reject();
}

TEST_F(CpfqKeyEntryTest, OkNeedsANameAWholeKeyAndAMatchingConfirmationWhileHidden) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  open(&d, 128, false, "Keyboard");
  const QString key = "00112233445566778899AABBCCDDEEFF";
  QTest::mouseClick(d.m_key_edit, Qt::LeftButton);
  QTest::keyClicks(d.m_key_edit, key);
  EXPECT_FALSE(ok_enabled(d));  // no name, no confirmation
  QTest::mouseClick(d.m_confirm_edit, Qt::LeftButton);
  EXPECT_EQ(d.m_current_field, 2u);
  QTest::keyClicks(d.m_confirm_edit, key.left(31) + "0");
  EXPECT_EQ(d.m_confirm_counter->text(), "32");
  EXPECT_FALSE(ok_enabled(d));  // still no name
  QTest::mouseClick(d.m_key_name_edit, Qt::LeftButton);
  QTest::keyClicks(d.m_key_name_edit, "k");
  EXPECT_TRUE(ok_enabled(d));

  // A confirmation of the right length that differs keeps the dialog open.
  MSG_CAPTURE capture;
  QTest::mouseClick(d.m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(prompts(capture), std::vector<std::string>({"206013 The keys you entered do not match"}));
  EXPECT_TRUE(d.isVisible());

  // Shown keys need no confirmation; hiding them again brings the row back
  // with its text.
  click_box(d.m_show_key_box);
  EXPECT_FALSE(d.m_confirm_edit->isEnabled());
  EXPECT_FALSE(d.m_confirm_label->isEnabled());
  EXPECT_EQ(d.m_key_edit->echoMode(), QLineEdit::Normal);
  EXPECT_TRUE(afcq_write_screenshot(&d, "cpfq_bse_key_entry_shown"));
  click_box(d.m_show_key_box);
  EXPECT_TRUE(d.m_confirm_edit->isEnabled());
  EXPECT_EQ(d.m_confirm_key, key.left(31) + "0");
  EXPECT_EQ(d.m_key_edit->echoMode(), QLineEdit::Password);
  click_box(d.m_show_key_box);
  capture.clear();
  QTest::mouseClick(d.m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(capture.prompted().empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.get_key(), key);
  EXPECT_EQ(d.get_key_name(), "k");
}

TEST_F(CpfqKeyEntryTest, TheDialogPassesTheLayoutCheck) {
  make_window();
  CPFQ_BSE_KE_DLG d;
  open(&d, 256, false, "On-screen Keypad");
  EXPECT_EQ(afcq_layout_problems(&d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(&d, "cpfq_bse_key_entry"));
  d.reject();
}

}  // namespace cpfq_bse_ke_test
