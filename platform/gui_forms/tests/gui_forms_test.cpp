/*
 * Tests the shared form widgets and helpers through their public calls: tree numbering, hex input,
 * file filters, the wait cursor, the application object and the dialog's help button. Cursor depth
 * and the application pointer are process-wide, so those tests check the idle state before and
 * after a scope. The help test needs a separate library that records the topics it was asked for,
 * and reads them back through looked-up functions.
 */
#include "gui_forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "afcq_test_app.h"
#include "core_thread.h"

namespace {

// Top-level rows A and B; A has children A1 (with A1a) and A2.
struct TREE {
  AFCQ_TREE_MODEL model;
  TREE() {
    auto* a = new QStandardItem("A");
    auto* a1 = new QStandardItem("A1");
    a1->appendRow(new QStandardItem("A1a"));
    a->appendRow(a1);
    a->appendRow(new QStandardItem("A2"));
    model.appendRow(a);
    model.appendRow({new QStandardItem("B"), new QStandardItem("B props")});
  }
};

// Checks the two directions against each other: each position gives the expected row, and that row
// gives the position back.
TEST(GuiFormsTreeModel, RowsAreNumberedDepthFirst) {
  TREE t;
  const QStringList order = {"A", "A1", "A1a", "A2", "B"};
  EXPECT_EQ(t.model.get_total_count(nullptr), 5);
  // A's own row is left out: A1, A1a and A2 make 3.
  EXPECT_EQ(t.model.get_total_count(t.model.item(0)), 3);
  for (int p = 0; p < order.size(); ++p) {
    QModelIndex index = t.model.get_index(p);
    ASSERT_TRUE(index.isValid()) << p;
    EXPECT_EQ(index.data().toString(), order[p]);
    EXPECT_EQ(index.column(), 0);
    EXPECT_EQ(t.model.get_position(index), p);
  }
  // Five rows take positions 0 to 4, so 5 is the first one past the end.
  EXPECT_FALSE(t.model.get_index(5).isValid());
  EXPECT_FALSE(t.model.get_index(-1).isValid());
  EXPECT_EQ(t.model.get_position(QModelIndex()), -1);
  // Any column of a row gives the row's position.
  EXPECT_EQ(t.model.get_position(t.model.index(1, 1)), 4);
}

TEST(GuiFormsHexEdit, ReadsHexadecimalValues) {
  const struct {
    const char* text;
    // The cases cover the full 32-bit range, an upper-case prefix with mixed-case digits, and two
    // texts without digits that read as 0.
    unsigned value;
  } cases[] = {{"0x0", 0}, {"FFFFFFFF", 0xFFFFFFFFu}, {"0X1a2B", 0x1A2Bu}, {"", 0}, {"0x", 0}};
  AFCQ_HEX_EDIT edit(8);
  for (const auto& c : cases) {
    // QLineEdit::setText does not consult the validator, so typing limits are checked separately
    // below.
    edit.setText(c.text);
    EXPECT_EQ(edit.get_hex_uint(), c.value) << c.text;
    EXPECT_EQ(edit.get_hex_string(), c.text);
  }
  // Typing is limited to hexadecimal digits.
  int pos = 0;
  QString bad = "12G4";
  EXPECT_EQ(edit.validator()->validate(bad, pos), QValidator::Invalid);
  QString nine = "123456789";
  // Nine characters fit the maximum length of 10, which allows for a prefix, so it is the
  // validator that has to refuse the ninth digit.
  EXPECT_EQ(edit.validator()->validate(nine, pos), QValidator::Invalid);
}

TEST(GuiFormsFilters, FilterOfProgrammingFileTypes) {
  const QString filter = afcq_create_filter(1u, "Programming Files", 64);
  EXPECT_TRUE(filter.startsWith("Programming Files (*.jbc *.jam *.sof ")) << filter.toStdString();
  EXPECT_TRUE(filter.endsWith("*.hiof)")) << filter.toStdString();
  EXPECT_FALSE(filter.contains("*.cof"));
  // An extension must not be listed twice in the filter.
  EXPECT_EQ(filter.count("*.pof"), 1);
  // Flags that select no extensions fall back to a pattern matching all files.
  EXPECT_EQ(afcq_create_filter(0u, "Nothing", 0), "Nothing (*)");
}

// Follows the depth through a pause: the constructor makes it 1, end() 0, begin() 1 again, and the
// destructor 0.
TEST(GuiFormsWaitCursor, ScopeAndModalPauses) {
  EXPECT_FALSE(AFCQ_WAIT_CURSOR::is_shown());
  {
    AFCQ_WAIT_CURSOR wait(true);
    EXPECT_TRUE(AFCQ_WAIT_CURSOR::is_shown());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    AFCQ_WAIT_CURSOR::end();
    EXPECT_FALSE(AFCQ_WAIT_CURSOR::is_shown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Restores the cursor before the scope closes, as code does after a modal pause, so the
    // destructor has one to pop.
    AFCQ_WAIT_CURSOR::begin();
  }
  EXPECT_FALSE(AFCQ_WAIT_CURSOR::is_shown());
  AFCQ_WAIT_CURSOR::end();  // more ends than begins are harmless
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(GuiFormsApp, TheApplicationObjectIsTheLiveOne) {
  // Holds only while no other test leaves an AFCQ_APP alive.
  EXPECT_EQ(afcq_get_app(), nullptr);
  {
    AFCQ_APP app;
    EXPECT_EQ(afcq_get_app(), &app);
  }
  EXPECT_EQ(afcq_get_app(), nullptr);
}

TEST(GuiFormsFileDialog, NeverNative) {
  AFCQ_FILE_DLG dlg(nullptr);
  EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_FALSE(afcq_get_icon(44).isNull());
}

}  // namespace

namespace gui_forms_help_test {

// Makes the help topic settable per case; an empty one exercises the fallback to the window title.
class TOPIC_DIALOG : public AFCQ_DIALOG {
 public:
  explicit TOPIC_DIALOG(const char* topic) : m_topic(topic) {}
  QString get_help_topic_string() const override { return m_topic; }

 private:
  QString m_topic;
};

// Topics the help viewer stand-in was asked for since `from`.
std::vector<std::string> shown_topics(THR_DRL help, int from) {
  // The viewer only ever adds to its list, so a count taken earlier marks where the new topics
  // start. A missing function yields an empty list, which fails the caller's comparison.
  auto count = reinterpret_cast<int (*)()>(thr_drl_find_function(help, "hlpq_stub_topic_count"));
  auto topic = reinterpret_cast<const char* (*)(int)>(thr_drl_find_function(help, "hlpq_stub_topic"));
  std::vector<std::string> out;
  if (count == nullptr || topic == nullptr) return out;
  for (int i = from; i < count(); ++i) out.push_back(topic(i));
  return out;
}

// A dialog's "m_help_button" shows its help topic, else its title; a
// second show connects nothing twice.
TEST(GuiFormsDialog, HelpButtonShowsTheTopicOrTheTitle) {
  // The dialog loads its viewer by itself, so the topics are visible through this handle only if
  // both loads reach the same copy of the library.
  THR_DRL help = thr_drl_load(TEST_HELP_LIBRARY);
  ASSERT_NE(help, nullptr) << thr_drl_get_error();
  auto count = reinterpret_cast<int (*)()>(thr_drl_find_function(help, "hlpq_stub_topic_count"));
  ASSERT_NE(count, nullptr);
  const struct {
    const char* topic;
    const char* title;
    const char* shown;
  } cases[] = {
      {"dset_migration_devices", "Migration Devices", "dset_migration_devices"},
      {"", "Recommendations", "Recommendations"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    TOPIC_DIALOG dialog(c.topic);
    dialog.setWindowTitle(c.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* button = new QPushButton("Help", &dialog);
    button->setObjectName("m_help_button");
    layout->addWidget(button);
    // Two shows run showEvent twice; a doubled connection would make the single click below record
    // the topic twice.
    dialog.show();
    dialog.hide();
    dialog.show();
    // Earlier cases have left topics in the list, so only those after this count belong to the
    // click.
    const int before = count();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown_topics(help, before), std::vector<std::string>{c.shown});
  }
  thr_drl_unload(help);
}

}  // namespace gui_forms_help_test
