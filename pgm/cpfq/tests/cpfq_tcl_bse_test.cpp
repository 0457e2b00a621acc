// The encryption dialogs driven through the package's commands, as the
// suite's scripts drive them: key entry typed with the test key, key files
// opened through armed file dialogs, and the dialog that the automation
// holds open without blocking.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <string>

#include "core_apptcl.h"
#include "core_ini.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_generate_fixture.h"
#include "cpfq_tcl_args_auto.h"
#include "gui_config.h"
#include "pgm_chain_element.h"
#include "sys_ui.h"

namespace cpfq_tcl_bse_test {

// KFX46: 128-bit keys, two of them while the library supports two
// (level 0); KFX50: 256-bit keys.
const CPFQ_TEST_DEVICE kBseDevices[] = {
    {"KFX46", 4601, 46, 0, false, true, false},
    {"KFX50", 5001, 50, 0, false, true, false},
};
const char* const kDefaultTestKey = "5C0E93A7F1B6D2845e2a7c19f0d3b864";

QStringList* g_bse_debug_lines = nullptr;
void keep_bse_debug_line(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (g_bse_debug_lines != nullptr) *g_bse_debug_lines << text;
}

class CpfqTclBseTest : public CpfqGenerateFixture {
 protected:
  void SetUp() override {
    CpfqGenerateFixture::SetUp();
    add_devices(kBseDevices, sizeof kBseDevices / sizeof kBseDevices[0]);
    pgmio_stub_set_aes_support_level(0);
    pgmio_stub_set_aes_device("KFX46", true);
    pgmio_stub_set_aes_device("KFX50", true);
    // The library encrypts (level 0), but not for this device.
    pgmio_stub_set_aes_device("KFX17", false);
    cfgq_set_settings_directory(m_dir.path() + "/settings");
    zwi_set_modal_script_delay_for_test(0);
    g_bse_debug_lines = &m_debug;
    m_previous_handler = qInstallMessageHandler(keep_bse_debug_line);
  }
  void TearDown() override {
    zwi_cancel_modal_script();
    zwi_set_modal_script_delay_for_test(-1);
    qInstallMessageHandler(m_previous_handler);
    g_bse_debug_lines = nullptr;
    m_window.reset();
    pgmio_stub_clear_aes_devices();
    pgmio_stub_set_aes_support_level(2);
    cfgq_set_settings_directory(QString());
    CpfqGenerateFixture::TearDown();
  }
  // The window as the application's main frame window with a raw binary
  // output and one SOF file of `device`, whose row is current.
  CPFQ_FRAME_WND* window_with_sof(const char* device) {
    CPFQ_FRAME_WND* w = open_window();
    zwi_set_main_frame_wnd(w);
    EXPECT_EQ(atcl_eval("package require ::xandel::cpfq"), TCL_OK);
    choose(type_combo(), CPFQ_TYPE_RBF);
    add_file_at(top(top_row_named("SOF Data")), sof("secret.sof", device, BYTES{1, 2, 3}));
    click_row(file_row());
    return w;
  }
  QModelIndex file_row() const { return below(top(top_row_named("SOF Data")), 0); }
  CPFQ_FRAME_WND::TREE_ITEM* file_item() const { return m_window->get_item_data(file_row()); }
  static int eval(const std::string& script) { return atcl_eval(script.c_str()); }
  static std::string quoted(const std::string& word) { return cpfq_tcl_command_line({word}); }
  // No key value in a debug line, a message or the window's own texts.
  void expect_no_key_shown(const std::string& key, const MSG_CAPTURE& capture) const {
    for (const QString& line : m_debug) EXPECT_FALSE(line.contains(QString::fromStdString(key))) << line.toStdString();
    for (const auto& line : capture.debug_lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    for (const auto& m : capture.prompted()) EXPECT_EQ(m.text.find(key), std::string::npos) << m.text;
    for (const auto& m : capture.posted()) EXPECT_EQ(m.text.find(key), std::string::npos) << m.text;
  }

  using BYTES = std::vector<std::uint8_t>;
  QStringList m_debug;
  QtMessageHandler m_previous_handler = nullptr;
};

// Properties with -add_key_entry: both keys typed in the key entry dialog,
// key 1 saved to the key file named by -path1, the dialog accepted.  The
// typed key is the ini value "cpfq_test_key", or its default.
TEST_F(CpfqTclBseTest, KeyEntryTypesTheTestKeyAndSavesTheKeyFile) {
  const struct {
    const char* name;
    const char* ini_key;  // nullptr: not set
    std::string typed;
    const char* key_file;  // a new file (the save dialog would ask before replacing one)
  } cases[] = {
      {"default test key", nullptr, kDefaultTestKey, "typed.key"},
      {"test key from the settings", "00112233445566778899AABBCCDDEEFF", "00112233445566778899AABBCCDDEEFF",
       "from settings.key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ini_key != nullptr) cfg_set_value("cpfq_test_key", c.ini_key);
    CPFQ_FRAME_WND* w = window_with_sof("KFX46");
    const std::string key_file = path(c.key_file);
    MSG_CAPTURE capture;
    ASSERT_EQ(eval("cpfq_frame_trigger_properties -add_key_entry -path1 " + quoted(key_file)), TCL_OK)
        << atcl_get_result();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w->get_bse_dialog(), nullptr);

    const CPFQ_FRAME_WND::TREE_ITEM* item = file_item();
    EXPECT_TRUE(item->encryption);
    ASSERT_NE(item->chain_element, nullptr);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(item->chain_element->get_key(slot), c.typed) << "slot " << slot;
    EXPECT_EQ(item->chain_element->get_key1_id(), "test_az_09");
    EXPECT_EQ(item->chain_element->get_key2_id(), "test_az_09");
    EXPECT_EQ(item->chain_element->get_key1_file_path(), key_file);
    EXPECT_EQ(slurp(key_file), "test_az_09\t" + c.typed + "\n");
    expect_no_key_shown(c.typed, capture);
    m_window.reset();
    zwi_set_main_frame_wnd(nullptr);
  }
}

// Properties with -key_file: the key lists read from the files the armed
// file dialogs are given, in each method's order of presses.
TEST_F(CpfqTclBseTest, KeyFilesAreOpenedInEachMethodsOrder) {
  const std::string key_a(32, 'A');
  const std::string key_b(32, 'b');
  const std::string first = text_file("first.key", "# keys of board A\nboard_a " + key_a + "\n");
  const std::string second = text_file("second.key", "board_b\t" + key_b + "\n");
  const struct {
    const char* name;
    const char* key_file;  // -key_file
    int method;
    std::string key2;  // what key 2 ends with
    std::string key2_file;
  } cases[] = {
      {"method 0, two files", "diff", 0, key_b, second},
      {"method 0, the same file (three presses)", "same", 0, key_a, ""},
      {"method 1, the same file", "same", 1, key_a, ""},
      {"method 2, two files (same file pressed twice)", "diff", 2, key_b, second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPFQ_FRAME_WND* w = window_with_sof("KFX46");
    MSG_CAPTURE capture;
    ASSERT_EQ(eval(std::string("cpfq_frame_trigger_properties -key_file ") + c.key_file + " -method " +
                   std::to_string(c.method) + " -path1 " + quoted(first) + " -path2 " + quoted(second)),
              TCL_OK)
        << atcl_get_result();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w->get_bse_dialog(), nullptr);
    const CPFQ_FRAME_WND::TREE_ITEM* item = file_item();
    EXPECT_TRUE(item->encryption);
    ASSERT_NE(item->chain_element, nullptr);
    EXPECT_EQ(item->chain_element->get_key(0), key_a);
    EXPECT_EQ(item->chain_element->get_key(1), c.key2);
    EXPECT_EQ(item->chain_element->get_key1_file_path(), first);
    EXPECT_EQ(item->chain_element->get_key2_file_path(), c.key2_file);
    EXPECT_EQ(item->chain_element->get_key1_id(), "board_a");
    for (const std::string& key : {key_a, key_b}) expect_no_key_shown(key, capture);
    m_window.reset();
    zwi_set_main_frame_wnd(nullptr);
  }
}

// The dialog shown without blocking: options set, a key file opened through
// the armed file dialog, OK that only checks, then OK that confirms; the
// window then leaves automation mode.
TEST_F(CpfqTclBseTest, TheDialogHeldOpenIsSetOpenedAndConfirmed) {
  const std::string key(64, 'D');
  const std::string keys = text_file("wide.key", "wide_key " + key + "\n");
  CPFQ_FRAME_WND* w = window_with_sof("KFX50");
  // Without the automation's dialog the commands change nothing.
  EXPECT_EQ(eval("cpfq_bse_dlg_trigger_set_properties -encrypt true"), TCL_OK);
  EXPECT_EQ(eval("cpfq_bse_dlg_trigger_ok -ok true"), TCL_OK);
  EXPECT_FALSE(file_item()->encryption);
  zwi_cancel_modal_script();

  ASSERT_EQ(eval("cpfq_frame_trigger_properties_dlg"), TCL_OK);
  auto* dialog = qobject_cast<CPFQ_BSE_DLG*>(w->get_bse_dialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // KFX50 takes two keys: the one file serves both.
  EXPECT_EQ(eval("cpfq_bse_dlg_trigger_set_properties -compression true -encrypt true -use_key true -same_key same"),
            TCL_OK);
  EXPECT_TRUE(dialog->m_compression_box->isChecked());
  EXPECT_TRUE(dialog->m_same_file_box->isChecked());
  EXPECT_TRUE(dialog->m_encryption_group->isChecked());
  EXPECT_TRUE(dialog->m_use_key_file_group->isChecked());
  ASSERT_EQ(eval("cpfq_bse_dlg_trigger_open_keyfile -key one -path " + quoted(keys)), TCL_OK);
  EXPECT_EQ(dialog->m_key1_names, QStringList({"wide_key"}));
  dialog->m_legal_box->click();

  // OK without confirmation checks and leaves the dialog open.
  EXPECT_EQ(eval("cpfq_bse_dlg_trigger_ok -ok false"), TCL_OK);
  zwi_cancel_modal_script();
  EXPECT_EQ(w->get_bse_dialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(file_item()->encryption);

  EXPECT_EQ(eval("cpfq_bse_dlg_trigger_ok -ok true"), TCL_OK);
  zwi_cancel_modal_script();
  EXPECT_EQ(w->get_bse_dialog(), nullptr);
  EXPECT_EQ(w->get_modeless_dialogs(), 0);
  const CPFQ_FRAME_WND::TREE_ITEM* item = file_item();
  EXPECT_TRUE(item->encryption);
  ASSERT_NE(item->chain_element, nullptr);
  EXPECT_EQ(item->chain_element->get_key(0), key);
  EXPECT_EQ(item->chain_element->get_key1_id(), "wide_key");
  // The next Properties blocks again (a dialog closed by its Cancel).
  QTimer::singleShot(0, [] {
    if (QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  click("Propert&ies");
  EXPECT_EQ(w->get_bse_dialog(), nullptr);
}

// Confirming settings the dialog refuses fails and leaves the dialog open
// with the item as it was; once the dialog takes them, they go to the item.
TEST_F(CpfqTclBseTest, AConfirmTheDialogRefusesFailsAndKeepsItOpen) {
  const std::string key(64, 'E');
  const std::string keys = text_file("refused.key", "board_e " + key + "\n");
  const struct {
    const char* name;
    bool acknowledge;
    bool open_keys;
    bool ask_kpf;  // "Generate key programming file:" checked with an empty name
    const char* why;
    std::vector<std::uint32_t> prompted;
  } cases[] = {
      {"encryption without keys", true, false, false, "its OK button is disabled", {}},
      {"keys without the acknowledgement", false, true, false, "its OK button is disabled", {}},
      {"no name for the key programming file", true, true, true, "it stayed open after the message it showed",
       {206012}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPFQ_FRAME_WND* w = window_with_sof("KFX50");
    ASSERT_EQ(eval("cpfq_frame_trigger_properties_dlg"), TCL_OK);
    auto* dialog = qobject_cast<CPFQ_BSE_DLG*>(w->get_bse_dialog());
    ASSERT_NE(dialog, nullptr);
    // KFX50 takes two keys: the one file serves both.
    ASSERT_EQ(eval("cpfq_bse_dlg_trigger_set_properties -encrypt true -use_key true -same_key same"), TCL_OK);
    if (c.open_keys) {
      ASSERT_EQ(eval("cpfq_bse_dlg_trigger_open_keyfile -key one -path " + quoted(keys)), TCL_OK);
      ASSERT_EQ(dialog->m_key1_names, QStringList({"board_e"}));
    }
    if (dialog->m_legal_box->isChecked() != c.acknowledge) dialog->m_legal_box->click();
    if (c.ask_kpf) dialog->m_kpf_box->click();
    MSG_CAPTURE capture;
    EXPECT_EQ(eval("cpfq_bse_dlg_trigger_ok -ok true"), TCL_ERROR);
    const std::string result = atcl_get_result();
    EXPECT_NE(result.find("cpfq_bse_dlg_trigger_ok: the encryption dialog did not accept its settings: "),
              std::string::npos)
        << result;
    EXPECT_NE(result.find(c.why), std::string::npos) << result;
    std::vector<std::uint32_t> ids;
    for (const auto& m : capture.prompted()) ids.push_back(m.id);
    EXPECT_EQ(ids, c.prompted);
    EXPECT_EQ(w->get_bse_dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->m_automation);
    EXPECT_EQ(w->get_modeless_dialogs(), 1);
    EXPECT_FALSE(file_item()->encryption);
    EXPECT_EQ(file_item()->chain_element, nullptr);

    // Put right, the same command confirms.
    if (!c.open_keys) {
      ASSERT_EQ(eval("cpfq_bse_dlg_trigger_open_keyfile -key one -path " + quoted(keys)), TCL_OK);
    }
    if (!dialog->m_legal_box->isChecked()) dialog->m_legal_box->click();
    if (c.ask_kpf) dialog->m_kpf_edit->setText(QString::fromStdString(path("board")));
    ASSERT_EQ(eval("cpfq_bse_dlg_trigger_ok -ok true"), TCL_OK) << atcl_get_result();
    zwi_cancel_modal_script();
    EXPECT_EQ(w->get_bse_dialog(), nullptr);
    EXPECT_EQ(w->get_modeless_dialogs(), 0);
    EXPECT_TRUE(file_item()->encryption);
    ASSERT_NE(file_item()->chain_element, nullptr);
    EXPECT_EQ(file_item()->chain_element->get_key(0), key);
    EXPECT_EQ(file_item()->chain_element->get_kpf_path(), c.ask_kpf ? path("board.ekp") : "");
    expect_no_key_shown(key, capture);
    m_window.reset();
    zwi_set_main_frame_wnd(nullptr);
  }
}

// Holding the encryption dialog open is refused for a row that does not
// open it: the window would stay in automation mode for whatever row comes
// next, and a row whose own dialog is modal would wait for a script that
// was never armed.
TEST_F(CpfqTclBseTest, HoldingOpenIsRefusedForARowWithoutTheEncryptionDialog) {
  CPFQ_FRAME_WND* w = window_with_sof("KFX17");  // a device without encryption
  const struct {
    const char* name;
    QModelIndex row;
  } cases[] = {
      {"SOF Data page", top(top_row_named("SOF Data"))},
      {"SOF file of a device without encryption", file_row()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    click_row(c.row);
    // A modal dialog that opens anyway is closed and named.
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
      if (QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened << d->windowTitle();
        d->reject();
      }
    });
    closer.start(20);
    EXPECT_EQ(eval("cpfq_frame_trigger_properties_dlg"), TCL_ERROR);
    closer.stop();
    EXPECT_EQ(std::string(atcl_get_result()),
              "cpfq_frame_trigger_properties_dlg: the selected row does not open the encryption dialog");
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    EXPECT_EQ(w->get_modeless_dialogs(), 0);
    EXPECT_EQ(w->get_bse_dialog(), nullptr);
  }
  // A row that opens it is held open as before.
  pgmio_stub_set_aes_device("KFX17", true);
  m_window.reset();
  zwi_set_main_frame_wnd(nullptr);
  w = window_with_sof("KFX17");
  ASSERT_EQ(eval("cpfq_frame_trigger_properties_dlg"), TCL_OK) << atcl_get_result();
  ASSERT_NE(w->get_bse_dialog(), nullptr);
  EXPECT_TRUE(w->get_bse_dialog()->isVisible());
  EXPECT_EQ(w->get_modeless_dialogs(), 1);
}

// Opening a key file through a disabled Open button fails before anything
// is armed, and the key list stays as it was.
TEST_F(CpfqTclBseTest, AKeyFileBehindADisabledOpenButtonIsRefused) {
  const std::string keys = text_file("board.key", "board_f " + std::string(64, 'F') + "\n");
  const struct {
    const char* name;
    const char* set;  // options of cpfq_bse_dlg_trigger_set_properties
    const char* key;
    const char* why;
  } cases[] = {
      {"encryption off", "-encrypt false", "one", "the Open button of the key 1 file is disabled"},
      {"key files not used", "-encrypt true", "one", "the Open button of the key 1 file is disabled"},
      {"key 2 from the same file", "-encrypt true -use_key true -same_key same", "two",
       "the Open button of the key 2 file is disabled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPFQ_FRAME_WND* w = window_with_sof("KFX50");
    ASSERT_EQ(eval("cpfq_frame_trigger_properties_dlg"), TCL_OK);
    auto* dialog = qobject_cast<CPFQ_BSE_DLG*>(w->get_bse_dialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(eval(std::string("cpfq_bse_dlg_trigger_set_properties ") + c.set), TCL_OK);
    EXPECT_EQ(eval(std::string("cpfq_bse_dlg_trigger_open_keyfile -key ") + c.key + " -path " + quoted(keys)),
              TCL_ERROR);
    const std::string result = atcl_get_result();
    EXPECT_EQ(result.rfind(std::string("cpfq_bse_dlg_trigger_open_keyfile: ") + c.why, 0), 0u) << result;
    EXPECT_FALSE(zwi_modal_script_is_armed());
    EXPECT_TRUE(dialog->m_key1_names.isEmpty());
    EXPECT_TRUE(dialog->m_key2_names.isEmpty());
    EXPECT_EQ(w->get_bse_dialog(), dialog);
    m_window.reset();
    zwi_set_main_frame_wnd(nullptr);
  }
}

// A walk through the modal encryption dialog that names no file for one of
// its file dialogs ends: that dialog is closed without a file, and none
// waits for a script that was never armed.
TEST_F(CpfqTclBseTest, AWalkThatNamesNoFileForADialogEnds) {
  const std::string key_b(32, 'b');
  const std::string second = text_file("second.key", "board_b\t" + key_b + "\n");
  const struct {
    const char* name;
    std::string command;
    bool encryption;
    std::string key2;
  } cases[] = {
      // Both keys typed; key 1 is not saved.
      {"key entry without a key file", "cpfq_frame_trigger_properties -add_key_entry", true, kDefaultTestKey},
      // Key 2 read; without key 1 the dialog cannot be accepted.
      {"key files with a file for key 2 alone",
       "cpfq_frame_trigger_properties -key_file diff -method 0 -path2 " + quoted(second), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window_with_sof("KFX46");
    // A dialog left open with nothing armed for it would wait; it is closed
    // here and named.
    QStringList waited;
    QPointer<QDialog> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (d == nullptr || zwi_modal_script_is_armed()) {
        seen = nullptr;
        return;
      }
      if (seen != d) {
        seen = d;
        return;
      }
      waited << d->windowTitle();
      d->reject();
    });
    watch.start(300);
    EXPECT_EQ(eval(c.command), TCL_OK) << atcl_get_result();
    watch.stop();
    zwi_cancel_modal_script();
    EXPECT_TRUE(waited.isEmpty()) << waited.join(", ").toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const CPFQ_FRAME_WND::TREE_ITEM* item = file_item();
    EXPECT_EQ(item->encryption, c.encryption);
    if (c.encryption) {
      ASSERT_NE(item->chain_element, nullptr);
      EXPECT_EQ(item->chain_element->get_key(1), c.key2);
      EXPECT_EQ(item->chain_element->get_key1_file_path(), "");
    }
    m_window.reset();
    zwi_set_main_frame_wnd(nullptr);
  }
}

}  // namespace cpfq_tcl_bse_test
