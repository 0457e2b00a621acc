// The conversion window on screen for Generate: input files in the
// stand-in's text form in a temporary directory, rows clicked and files
// chosen in the file dialog as a user does.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>

#include "afcq_layout_check.h"
#include "cpfq_window_fixture.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"

// The tests pass these names to sof() and to the device combo. KFX17 (1701) and kfx17 (1702)
// differ only in case, so a lookup by name has to respect case to tell them apart.
const CPFQ_TEST_DEVICE kGenerateDevices[] = {
    {"KFDS16A", 96, 10, 18, false, true, false}, {"CFI_32Mb", 280, 33, 0, false, true, false},
    {"KFDE16", 518, 54, 18, false, true, true},  {"KFX17", 1701, 17, 0, false, true, false},
    {"kfx17", 1702, 17, 0, false, true, false},  {"KFX1", 101, 1, 0, false, true, false},
};

// Each test gets its own fixture object, so its own directory and window. Helpers that build
// inputs return full paths, those that click or type act on m_window, which open_window() must
// have shown first.
class CpfqGenerateFixture : public CpfqWindowTest {
 protected:
  void SetUp() override {
    // The base goes first here and last in TearDown(), so what this class adds lies within the
    // base's lifetime.
    CpfqWindowTest::SetUp();
    add_devices(kGenerateDevices, sizeof kGenerateDevices / sizeof kGenerateDevices[0]);
    pgmio_stub_clear();
    // A fatal failure in SetUp() keeps the test body from running without a directory.
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override {
    pgmio_stub_clear();
    pgmio_stub_clear_ru_info();
    CpfqWindowTest::TearDown();
  }
  CPFQ_FRAME_WND* open_window() {
    CPFQ_FRAME_WND* w = make_window();
    w->resize(900, 1000);
    w->show();
    // Clicks and row rectangles need a window that is really on screen. EXPECT is used because
    // ASSERT cannot return from a function that yields a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
  }

  std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
  // An input file of a device in the stand-in's text form.
  std::string sof(const std::string& name, const char* device, std::vector<std::uint8_t> data, std::uint32_t update = 0,
                  std::uint32_t capabilities = 0) {
    PGMIO_TEXT_FILE text;
    text.device = device;
    text.traits.update_bits = update;
    text.traits.capabilities = capabilities;
    // The size has to be read before the move on the next line empties `data`; 5 bytes give 40
    // bits.
    text.bits = 8 * data.size();
    text.data = std::move(data);
    EXPECT_TRUE(pgmio_text_file_write(path(name), text));
    return path(name);
  }
  std::string text_file(const std::string& name, const std::string& body) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. An existing file is replaced, and binary mode keeps line ends as given.
    std::ofstream(path(name), std::ios::binary) << body;
    return path(name);
  }
  static std::string slurp(const std::string& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  QModelIndex top(int row) const { return m_window->get_file_model()->index(row, 0); }
  QModelIndex below(const QModelIndex& parent, int row) const {
    return m_window->get_file_model()->index(row, 0, parent);
  }
  // Gives the first matching row, or -1. Empty `properties` match any row; with several pages of
  // one name, "Page_0" picks the one wanted.
  int top_row_named(const QString& name, const QString& properties = QString()) const {
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (top(r).data().toString() == name &&
          (properties.isEmpty() || top(r).sibling(r, 1).data().toString() == properties))
        return r;
    return -1;
  }
  // Every row, depth first: indentation, name, properties and start address.
  std::string dump() const {
    std::string out;
    const QStandardItemModel* model = m_window->get_file_model();
    // A std::function, because the lambda has to call itself through a name it can capture.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
      for (int r = 0; r < model->rowCount(parent); ++r) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
               (model->index(r, 0, parent).data().toString() + "|" + model->index(r, 1, parent).data().toString() +
                "|" + model->index(r, 2, parent).data().toString())
                   .toStdString() +
               "\n";
        walk(model->index(r, 0, parent), depth + 1);
      }
    };
    walk(QModelIndex(), 0);
    return out;
  }
  void click_row(const QModelIndex& index) {
    AFCQ_TREE_VIEW* view = m_window->get_file_tree();
    // The row must be in view first, since the click goes to its rectangle in viewport
    // coordinates.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_EQ(view->currentIndex().row(), index.row());
  }
  // The button is found under whichever of three captions it bears at the moment, or null if none
  // is there.
  QPushButton* add_file_button() const {
    for (const char* text : {"A&dd File...", "Add &File...", "Add Dev&ice..."})
      if (QPushButton* b = button(text)) return b;
    return nullptr;
  }
  void click(const QString& text) {
    // "add file" is a key for the varying caption, not a caption itself.
    QPushButton* b = text == "add file" ? add_file_button() : button(text);
    ASSERT_NE(b, nullptr) << text.toStdString();
    ASSERT_TRUE(b->isEnabled()) << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  template <typename DIALOG>
  void run_modal(const QString& opener, const std::function<void(DIALOG*)>& drive) {
    bool reached = false;
    // Queued before the click, because the opener does not return while its modal dialog runs; the
    // timer fires inside the dialog's own event loop. `drive` must close the dialog, or the click
    // below never comes back.
    QTimer::singleShot(0, [&]() {
      DIALOG* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // A dialog of another kind is dismissed so that the click can return; `reached` stays
        // false and the check at the end reports it.
        if (QWidget* other = QApplication::activeModalWidget()) qobject_cast<QDialog*>(other)->reject();
        return;
      }
      reached = true;
      drive(dialog);
    });
    click(opener);
    EXPECT_TRUE(reached) << "no dialog of the expected kind";
  }
  // Clicks `row` and chooses `file` in the Add File dialog.
  void add_file_at(const QModelIndex& row, const std::string& file) {
    // The selected row decides where the file goes, so it is clicked before the dialog opens.
    click_row(row);
    run_modal<QFileDialog>("add file", [&file](QFileDialog* d) {
      // This is the object name in Qt's own file dialog; a native dialog has no such child.
      QLineEdit* name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setFocus();
      QTest::keyClicks(name, QString::fromStdString(file));
      QTest::keyClick(name, Qt::Key_Return);
      // Still visible after Return means the name was refused; rejecting ends the modal loop so
      // that the test goes on to report it.
      if (d->isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << file;
        d->reject();
      }
    });
  }
  // Types the output name into the file-name edit and leaves it.
  void set_output(const std::string& file) {
    QLineEdit* edit = filename_edit();
    edit->setFocus();
    // Typing then replaces the old name instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(file));
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QCheckBox* check_box(int row) const { return qobject_cast<QCheckBox*>(cell(row, 1)); }
  void generate() { click("&Generate"); }
  // The calls of the stand-in's log that start with `prefix`.
  static std::vector<std::string> calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : pgmio_stub_log())
      if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    return out;
  }
  void check_window_layout(const char* name) {
    QScrollArea* scroll = qobject_cast<QScrollArea*>(m_window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    // Large enough for the content's preferred and minimum size, with 40 pixels to spare, so the
    // check sees the content and not a scrolled part of it.
    m_window->resize(scroll->widget()->minimumSizeHint().expandedTo(scroll->widget()->sizeHint()) + QSize(40, 40));
    // The resize takes effect in the layouts before they are examined.
    QApplication::processEvents();
    EXPECT_EQ(afcq_layout_problems(m_window.get()), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(m_window.get(), name));
  }

  // Removed with its contents when the fixture is destroyed, so tests can reuse file names.
  QTemporaryDir m_dir;
};
