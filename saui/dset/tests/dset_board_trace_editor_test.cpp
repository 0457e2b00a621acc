// The board value editor: the keystroke validator, the cell editor typed
// into as a user does, and the rule that decides whether a value is stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "core_msg.h"
#include "dset_board_trace_editor.h"

namespace dset_board_trace_editor_test {

// Each text goes to validate() complete, not key by key, so a case shows the verdict at one moment
// of typing. Acceptable is weaker than legal: "ab.c" passes here because it has a single point,
// yet dset_board_value_is_legal refuses it in the next test. "0 o" is Intermediate, so typing can
// go on, but it is no legal value either.
TEST(DsetBoardTraceValidator, StatesOfTypedTexts) {
  const struct {
    const char* input;
    QValidator::State state;
  } cases[] = {
      {"", QValidator::Acceptable},
      // Legal values, in any letter case.
      {"3", QValidator::Acceptable},
      {"0.5 in", QValidator::Acceptable},
      {"0.5 IN", QValidator::Acceptable},
      {"1e3 Mil", QValidator::Acceptable},
      {"-.5", QValidator::Acceptable},
      {"2 pf", QValidator::Acceptable},
      {"4.7 kOhm", QValidator::Acceptable},
      {"half vccio", QValidator::Acceptable},
      {"Half  Signal Swing ", QValidator::Acceptable},
      // Prefixes of the length, resistance and inductance samples may be
      // completed; capacitance and voltage have no sample.
      {"0 i", QValidator::Intermediate},
      {"0 o", QValidator::Intermediate},
      {"0 OH", QValidator::Intermediate},
      {"0 n", QValidator::Intermediate},
      {"0 p", QValidator::Invalid},
      {"0 m", QValidator::Invalid},
      // Only zero begins a sample.
      {"5 o", QValidator::Invalid},
      // One point passes while typing, two never.
      {".", QValidator::Acceptable},
      {"-.", QValidator::Acceptable},
      {"ab.c", QValidator::Acceptable},
      {"AB.C", QValidator::Acceptable},
      {"1.2.3", QValidator::Invalid},
      {"..", QValidator::Invalid},
      {"abc", QValidator::Invalid},
      {"1e", QValidator::Invalid},
      {"1 in 2", QValidator::Invalid},
  };
  DSET_BOARD_TRACE_VALIDATOR validator(nullptr);
  for (const auto& c : cases) {
    // validate() takes the text by reference and could rewrite it, so each case works on its own
    // copy, which is compared with the table's text afterwards.
    QString input = c.input;
    int pos = input.size();
    EXPECT_EQ(validator.validate(input, pos), c.state) << '"' << c.input << '"';
    EXPECT_EQ(input, QString(c.input)) << "the input is not altered";
  }
}

// The marker counts with its leading blank: "1 in(default)" fails, while "1 in (default) and more"
// passes, so text after the marker does no harm. What stands before it must be legal by itself,
// which is why "Half (default)" fails.
TEST(DsetBoardTraceValue, LegalityIgnoresTheDefaultMarker) {
  const struct {
    const char* value;
    bool legal;
  } cases[] = {
      {"", true},
      {" (default)", true},
      {"2 mil", true},
      {"1.65v (default)", true},
      {"1.65V (default)", true},
      {"Half VCCIO (default)", true},
      {"Half Signal Swing (default)", true},
      {"Half (default)", false},
      {"1 in (default) and more", true},
      {"ab.c", false},
      {"x (default)", false},
      {"1 in(default)", false},
      {"1.2.3 (default)", false},
      {"0 o", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dset_board_value_is_legal(c.value), c.legal) << '"' << c.value << '"';
}

class DsetBoardTraceDelegate : public ::testing::Test {
 protected:
  void SetUp() override {
    m_model.setColumnCount(2);
    m_model.appendRow({new QStandardItem("Near-end trace length"), new QStandardItem("1.5 IN")});
    m_view.setModel(&m_model);
    // A view does not take ownership of its delegate, so the view is made the parent and deletes
    // it.
    m_view.setItemDelegateForColumn(1, new DSET_BOARD_TRACE_DELEGATE(&m_view));
    m_view.show();
    QApplication::processEvents();
  }
  // Double-clicks the value cell, takes the editor's text, clears it, types
  // `keys` and presses Return; the editor's text before the clearing comes
  // back.
  QString type(const QString& keys) {
    const QModelIndex cell = m_model.index(0, 1);
    const QPoint at = m_view.visualRect(cell).center();
    // The plain click comes first because a view treats a double click on a cell it has not seen
    // pressed as a simple press and opens no editor.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor == nullptr) {
      // ASSERT_ macros cannot be used in a function that returns a value, so the failure is
      // recorded and an empty text goes back; the test then runs on.
      ADD_FAILURE() << "no editor";
      return QString();
    }
    const QString shown = editor->text();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // The keys go in one at a time so that the validator judges each intermediate text; setText
    // would pass it by and hide the refused keys.
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    return shown;
  }
  QString cell() const { return m_model.index(0, 1).data().toString(); }

  // Declared before the view, so the view that points to it is destroyed first.
  QStandardItemModel m_model;
  QTableView m_view;
};

TEST_F(DsetBoardTraceDelegate, TypedValuesReachTheModel) {
  EXPECT_EQ(type(".5"), "1.5 IN") << "the editor starts from the cell's text";
  EXPECT_EQ(cell(), "0.5") << "a leading point gets its 0";
  type("2.5 mil");
  EXPECT_EQ(cell(), "2.5 mil");
  // The digits and the blank pass, then "25 m", "25 i" and "25 l" are refused in turn, leaving "25
  // ". "2.5 mil" went in whole because a text with one point passes while typing.
  type("25 mil");
  EXPECT_EQ(cell(), "25 ") << "a unit after a whole number is refused while typing";
  type("0 ohm");
  EXPECT_EQ(cell(), "0 ohm") << "zero with a sample's unit";
  // "1.2." is Invalid, so that key is lost and the 3 lands right after "1.2".
  type("1.2.3");
  EXPECT_EQ(cell(), "1.23") << "the second point is refused while typing";
  type("");
  EXPECT_EQ(cell(), "") << "an empty value is stored as such";
}

// Texts the validator would not let a user type, put into the editor: only
// a leading point gets a 0.
TEST_F(DsetBoardTraceDelegate, ModelDataPutsAZeroBeforeALeadingPointOnly) {
  DSET_BOARD_TRACE_DELEGATE delegate(nullptr);
  QWidget parent;
  // The first character decides: "." gets a 0 though no digit follows it, while "-.5" and "x.5"
  // are stored as they stand.
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {{".5", "0.5"}, {"-.5", "-.5"}, {".", "0."}, {"x.5", "x.5"}};
  for (const auto& c : cases) {
    QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), m_model.index(0, 1));
    auto* edit = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    edit->setText(c.text);
    delegate.setModelData(editor, &m_model, m_model.index(0, 1));
    EXPECT_EQ(cell(), QString(c.stored)) << c.text;
    delete editor;
  }
}

TEST_F(DsetBoardTraceDelegate, AnEditorOtherThanALineEditIsAnInternalError) {
  DSET_BOARD_TRACE_DELEGATE delegate(nullptr);
  QWidget other;
  MSG_CAPTURE capture;
  try {
    delegate.setModelData(&other, &m_model, m_model.index(0, 1));
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "edit != NULL");
    EXPECT_EQ(e.module, "DSET");
    EXPECT_EQ(e.source, "dset_board_trace_page");
  }
  // The error comes before anything is written, so the cell keeps the text given in SetUp.
  EXPECT_EQ(cell(), "1.5 IN");
}

}  // namespace dset_board_trace_editor_test
