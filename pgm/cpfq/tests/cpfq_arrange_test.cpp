// Adding and arranging input files beside the input tree, and the buttons
// that each selected row allows, driven by clicks as a user acts.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>

#include "afcq_layout_check.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_library.h"
#include "cpfq_window_fixture.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"

namespace cpfq_arrange_test {

// Rows that SetUp hands to add_devices; the tests pick from them by name in the device box or
// write the name into an input file. KFDQ16A and KFDQ32A, used by the flash loader tests, are not
// in this table.
const CPFQ_TEST_DEVICE kArrangeDevices[] = {
    {"KFDS16A", 96, 10, 18, false, true, false},
    {"CFI_32Mb", 280, 33, 0, false, true, false},
    {"KFDE16", 518, 54, 18, false, true, true},
    {"KFDC2", 20, 20, 18, false, true, false},
    {"KFX17", 1701, 17, 0, false, true, false},
    {"KFX1", 101, 1, 0, false, true, false},
};

// Fixture that acts on the window with real clicks and keys and reads the result back from the
// file tree's model. The helpers reach the window through m_window, so a test calls open_window
// before using them.
class CpfqArrangeTest : public CpfqWindowTest {
 protected:
  // The base fixture is set up first because add_devices builds on it. Clearing the stub gives
  // each test an empty call log and no scripted results.
  void SetUp() override {
    CpfqWindowTest::SetUp();
    // The row count comes from the array itself, so a device can be added to the table without
    // touching this call.
    add_devices(kArrangeDevices, sizeof kArrangeDevices / sizeof kArrangeDevices[0]);
    pgmio_stub_clear();
    ASSERT_TRUE(m_dir.isValid());
  }
  // The window on screen, so that rows can be clicked.
  CPFQ_FRAME_WND* open_window() {
    CPFQ_FRAME_WND* w = make_window();
    w->resize(900, 1000);
    w->show();
    // Clicks on rows need real geometry, so this waits until the window is exposed. It is an
    // EXPECT because ASSERT macros return without a value and cannot stand in a function that
    // returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
  }
  // Two calls are needed: pgmio_stub_clear empties the log but leaves remote-update information in
  // place, which the test of update trees relies on when it clears after setting it.
  void TearDown() override {
    pgmio_stub_clear();
    pgmio_stub_clear_ru_info();
    CpfqWindowTest::TearDown();
  }

  // A SOF file of a device in the stand-in's text form.
  std::string sof(const char* name, const char* device, std::uint32_t update = 0, std::uint32_t capabilities = 0) {
    // The name decides the extension, so the same helper also writes the .pof inputs. Two data
    // bytes go with a bit count of 16; callers vary only the device, update bits and capabilities.
    PGMIO_TEXT_FILE text;
    text.device = device;
    text.traits.update_bits = update;
    text.traits.capabilities = capabilities;
    text.data = {0x5A, 0xA5};
    text.bits = 16;
    const std::string path = m_dir.path().toStdString() + "/" + name;
    EXPECT_TRUE(pgmio_text_file_write(path, text));
    return path;
  }
  std::string text_file(const char* name, const std::string& body) {
    const std::string path = m_dir.path().toStdString() + "/" + name;
    // The stream is a temporary destroyed at the end of this statement, so the text is flushed and
    // the file closed before the path is handed out.
    std::ofstream(path) << body;
    return path;
  }

  // Clicks a row of the tree (the view emits the selection change).
  void click_row(const QModelIndex& index) {
    // Scrolling comes before visualRect, since a row outside the viewport has no point that can be
    // clicked. A child under a collapsed parent has no valid rectangle and fails the assertion.
    AFCQ_TREE_VIEW* view = m_window->get_file_tree();
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // Only the row number is compared, not the parent. A failed ASSERT here leaves this helper,
    // but the calling test carries on.
    ASSERT_EQ(view->currentIndex().row(), index.row());
  }
  // The Add File button under any of its captions.
  QPushButton* add_file_button() const {
    // The caption changes with the selected row, so the known ones are tried in turn and the first
    // button found is returned; nullptr means that none of them is present.
    for (const char* text : {"A&dd File...", "Add &File...", "Add Dev&ice..."})
      if (QPushButton* b = button(text)) return b;
    return nullptr;
  }
  void click(const QString& text) {
    // "add file" is an alias for the button with changing captions. Other buttons are looked up by
    // exact caption, including the ampersand of the shortcut.
    QPushButton* b = text == "add file" ? add_file_button() : button(text);
    ASSERT_NE(b, nullptr) << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Builds a new index on each call. Model indexes are not meant to be kept across changes, so
  // tests mostly hold row numbers and ask again.
  QModelIndex top(int row) const { return m_window->get_file_model()->index(row, 0); }
  QModelIndex below(const QModelIndex& parent, int row) const {
    return m_window->get_file_model()->index(row, 0, parent);
  }
  // Every row, depth first: indentation, name, properties and start address.
  QStringList dump() const {
    // A top-level page reads "SOF Data|Page_0|<auto>"; a file below it starts with two blanks.
    // Tests use contains() on the list, which matches whole lines, so a line ending in "|" demands
    // an empty start address.
    QStringList out;
    const QStandardItemModel* model = m_window->get_file_model();
    // The walker is a named std::function because it calls itself for the children of each row,
    // one level deeper.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
      for (int r = 0; r < model->rowCount(parent); ++r) {
        out << QString(depth * 2, ' ') + model->index(r, 0, parent).data().toString() + "|" +
                   model->index(r, 1, parent).data().toString() + "|" + model->index(r, 2, parent).data().toString();
        walk(model->index(r, 0, parent), depth + 1);
      }
    };
    walk(QModelIndex(), 0);
    return out;
  }

  // Clicks a button while `drive` acts on the modal dialog it opens.
  template <typename DIALOG>
  void run_modal(const QString& opener, const std::function<void(DIALOG*)>& drive) {
    // Stays false if the opener leads to no dialog or to one of another type, which fails the
    // check at the end.
    bool reached = false;
    // The timer is set before the click because the click does not return while the modal dialog
    // runs its own event loop. That loop fires the timer, and `drive` then acts inside the open
    // dialog. `drive` has to close it, or the click never comes back.
    QTimer::singleShot(0, [&]() {
      DIALOG* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // An unexpected dialog, such as a message box, is rejected so that the test fails instead
        // of waiting forever.
        if (QWidget* other = QApplication::activeModalWidget()) qobject_cast<QDialog*>(other)->reject();
        return;
      }
      reached = true;
      drive(dialog);
    });
    click(opener);
    EXPECT_TRUE(reached) << "no dialog of the expected kind";
  }
  // Add File with the file typed into the file dialog.
  void add_file(const std::string& path) {
    // Returning from here means only that the dialog accepted the path. Whether the window took
    // the file shows in the tree or in captured messages, so callers check those.
    run_modal<QFileDialog>("add file", [&path](QFileDialog* d) {
      EXPECT_EQ(d->windowTitle(), "Select Input File");
      // "fileNameEdit" is the object name inside Qt's own file dialog; a native platform dialog
      // has no such child.
      QLineEdit* name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setFocus();
      QTest::keyClicks(name, QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
      // Return closes the dialog when the path is accepted. If it is still open, it is rejected
      // here, since otherwise the opener's click would never return.
      if (d->isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << path;
        d->reject();
      }
    });
  }
  // Which item buttons are enabled, in the order Add File, Remove, Up,
  // Down, Properties ("-" for a disabled one).
  QString item_buttons() const {
    // "AR--P", for example, means Add File, Remove and Properties are on while Up and Down are
    // off. A button that cannot be found also reads as "-". Callers that care only about Remove,
    // Up and Down take mid(1, 3).
    QString out;
    const QStringList names = {"add file", "Remove", "Up", "Down", "Propert&ies"};
    const char letters[] = "ARUDP";
    for (int i = 0; i < names.size(); ++i) {
      const QPushButton* b = i == 0 ? add_file_button() : button(names[i]);
      out += b != nullptr && b->isEnabled() ? QChar(letters[i]) : QChar('-');
    }
    return out;
  }

  // The window after a walk: laid out without clipped texts, and its
  // screenshot written.
  void check_window_layout(const char* name) {
    QScrollArea* scroll = qobject_cast<QScrollArea*>(m_window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    // The window grows to the larger of the content's minimum and preferred size plus 40 pixels
    // each way, so that the scroll area can show the whole content.
    m_window->resize(scroll->widget()->minimumSizeHint().expandedTo(scroll->widget()->sizeHint()) + QSize(40, 40));
    // The resize takes effect in the layouts only when events are handled, so this has to run
    // before measuring and taking the screenshot.
    QApplication::processEvents();
    EXPECT_EQ(afcq_layout_problems(m_window.get()), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(m_window.get(), name));
  }
  // Returns the first match from the top, or -1. An empty `properties` accepts any row of that
  // name, so a test with several pages passes "Page_0" or the like to tell them apart.
  int top_row_named(const QString& name, const QString& properties = QString()) const {
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (top(r).data().toString() == name &&
          (properties.isEmpty() || top(r).sibling(r, 1).data().toString() == properties))
        return r;
    return -1;
  }

  // Holds the files a test writes. Each test has its own fixture object, so the directory and its
  // contents go away after every test and names can be reused.
  QTemporaryDir m_dir;
};

// First the lanes of a new page are checked in a 1-bit and a 4-bit mode, then the numbering: a gap
// is filled before higher numbers are used, and eight pages is the limit.
TEST_F(CpfqArrangeTest, AddSofPageTakesTheLowestFreePageAndItsLanesByMode) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  const struct {
    const char* mode;
    QStringList lanes;
  } cases[] = {
      {"1-bit Passive Serial", {}},
      {"4-bit Passive Serial", {"Bit 0", "Bit 1", "Bit 2", "Bit 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    choose(type_combo(), CPFQ_TYPE_POF);
    choose(mode_combo(), c.mode);
    click("Add &Sof Page");
    // Page_0 stands in the default tree; the new page is Page_1.
    int page1 = -1;
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (top(r).sibling(r, 1).data().toString() == "Page_1") page1 = r;
    ASSERT_GE(page1, 0) << dump().join("\n").toStdString();
    // Lanes are children of the page: none in the 1-bit mode, "Bit 0" to "Bit 3" in the 4-bit one.
    EXPECT_EQ(child_names(top(page1)), c.lanes);
  }
  // Pages 0, 1 and 3 used: the next is 2; at eight pages the button stops.
  choose(mode_combo(), "1-bit Passive Serial");
  click("Add &Sof Page");  // Page_2
  click("Add &Sof Page");  // Page_3
  int page2 = -1;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).sibling(r, 1).data().toString() == "Page_2") page2 = r;
  ASSERT_GE(page2, 0);
  // The names are sorted because only the set of page numbers matters here, not where a new page
  // is placed in the tree.
  auto pages = [this]() {
    QStringList out;
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (top(r).data().toString() == "SOF Data") out << top(r).sibling(r, 1).data().toString();
    out.sort();
    return out;
  };
  const QStringList before = pages();
  const int count = m_window->get_sof_page_count();
  click_row(top(page2));
  EXPECT_EQ(item_buttons(), "AR--P");  // a page of an enhanced device
  click("Remove");
  EXPECT_EQ(m_window->get_sof_page_count(), count - 1);
  EXPECT_FALSE(pages().contains("Page_2"));
  click("Add &Sof Page");
  // Equality with the earlier list proves that the removed Page_2 was given out again. Had
  // numbering gone on from the highest page, the list would hold Page_4 instead.
  EXPECT_EQ(pages(), before);
  // Fills up to the limit from wherever the count stands: with four pages the loop runs for 4, 5,
  // 6 and 7, and the button has to be enabled before each click.
  for (int i = count; i < 8; ++i) {
    ASSERT_TRUE(button("Add &Sof Page")->isEnabled()) << i;
    click("Add &Sof Page");
  }
  EXPECT_EQ(m_window->get_sof_page_count(), 8);
  EXPECT_FALSE(button("Add &Sof Page")->isEnabled());
  // Adding leaves no row selected and the item buttons off.
  EXPECT_FALSE(m_window->get_file_tree()->currentIndex().isValid());
  EXPECT_EQ(item_buttons(), "-----");
}

// Covers where a new page goes for KFDS16A, and which children it gets in Active Parallel mode for
// CFI_32Mb.
TEST_F(CpfqArrangeTest, PagesOfASerialDeviceGoToTheBottomAndActiveParallelGetsByteLanes) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDS16A");
  const QStringList before = dump();
  click("Add &Sof Page");
  QStringList after = dump();
  ASSERT_EQ(after.size(), before.size() + 1) << after.join("\n").toStdString();
  // The first rows have to equal the whole earlier dump, so the new page is the single change and
  // stands below everything else.
  EXPECT_EQ(after.mid(0, before.size()), before);
  EXPECT_EQ(after.last(), "SOF Data|Page_1|<auto>");

  choose(device_combo(), "CFI_32Mb");
  choose(mode_combo(), "Active Parallel");
  click("Add &Sof Page");
  int page1 = -1;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).sibling(r, 1).data().toString() == "Page_1") page1 = r;
  ASSERT_GE(page1, 0) << dump().join("\n").toStdString();
  // The order matters to other tests: the low byte lane is child 2, which the compression test
  // uses by number.
  EXPECT_EQ(child_names(top(page1)),
            QStringList({"Configuration Master", "High Byte (D[15...8])", "Low Byte (D[7...0])"}));
}

// Options exists only together with at least one page in this tree: it leaves with the last page
// and returns with the next one.
TEST_F(CpfqArrangeTest, RemovingTheLastPageOfAFlashTreeTakesOptionsWithIt) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "CFI_32Mb");
  ASSERT_TRUE(dump().contains("Options||0x00000000")) << dump().join("\n").toStdString();
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r) {
    if (top(r).data().toString() != "SOF Data") continue;
    click_row(top(r));
    click("Remove");
    // The removal changes the rows being walked, so the loop ends after the first page found.
    break;
  }
  EXPECT_EQ(dump(), QStringList());
  EXPECT_EQ(m_window->get_sof_page_count(), 0);
  EXPECT_TRUE(button("Add &Sof Page")->isEnabled());
  // A new first page brings Options back.
  click("Add &Sof Page");
  // With no page left, 0 is the lowest free number again, and Options stands above the page.
  EXPECT_EQ(dump(), QStringList({"Options||0x00000000", "SOF Data|Page_0|<auto>"}));
}

// Three areas are added one after another to the same tree, one for each way of addressing, and
// each is recognised by its full row text.
TEST_F(CpfqArrangeTest, AddHexDataShowsItsAddressingAndStart) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  const struct {
    bool relative;
    bool start_box;
    const char* start;
    const char* row;
  } cases[] = {
      {true, true, "8000", "Hex Data|Relative addressing|0x00008000"},
      {true, false, "0", "Hex Data|Relative addressing|<auto>"},
      {false, false, "", "Hex Data|Absolute addressing|0x00000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    run_modal<CPFQ_HEX_FILE_PROP_DLG>("Add He&x Data", [&c](CPFQ_HEX_FILE_PROP_DLG* d) {
      EXPECT_EQ(d->windowTitle(), "Add Hex Data");
      if (c.relative) {
        QTest::mouseClick(d->m_relative_button, Qt::LeftButton);
        // A click toggles the box, so this relies on it being clear when the dialog opens.
        // Switched on, it makes the typed start count; left off, the row shows <auto>.
        if (c.start_box) QTest::mouseClick(d->m_start_box, Qt::LeftButton);
      } else {
        QTest::mouseClick(d->m_absolute_button, Qt::LeftButton);
      }
      // Text can be typed only into an enabled edit. For the first case "8000" is read as
      // hexadecimal and shown as 0x00008000.
      if (d->m_start_edit->isEnabled()) {
        d->m_start_edit->selectAll();
        QTest::keyClicks(d->m_start_edit, c.start);
      }
      d->accept();
    });
    EXPECT_TRUE(dump().contains(c.row)) << dump().join("\n").toStdString();
  }
  // The cases share one window, so their areas add up.
  EXPECT_EQ(m_window->get_hex_area_count(), 3);
  // Cancelling adds nothing.
  const QStringList before = dump();
  run_modal<CPFQ_HEX_FILE_PROP_DLG>("Add He&x Data", [](CPFQ_HEX_FILE_PROP_DLG* d) { d->reject(); });
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(item_buttons(), "-----");
}

// Follows one relative area with start 0x100 through a refused file, an accepted file and its
// removal.
TEST_F(CpfqArrangeTest, AHexFileSetsTheStartOfItsAreaOrIsDropped) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  run_modal<CPFQ_HEX_FILE_PROP_DLG>("Add He&x Data", [](CPFQ_HEX_FILE_PROP_DLG* d) {
    QTest::mouseClick(d->m_relative_button, Qt::LeftButton);
    QTest::mouseClick(d->m_start_box, Qt::LeftButton);
    d->m_start_edit->selectAll();
    QTest::keyClicks(d->m_start_edit, "100");
    d->accept();
  });
  int area = -1;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).data().toString() == "Hex Data") area = r;
  ASSERT_GE(area, 0);
  // A broken record (bad checksum) is refused; the area stays empty.
  const std::string broken = text_file("broken.hex", ":0400000001020304F1\n:00000001FF\n");
  click_row(top(area));
  EXPECT_EQ(item_buttons(), "AR--P");
  add_file(broken);
  EXPECT_EQ(child_names(top(area)), QStringList());
  // Extended linear address 0x0001, data at 0x0010: lowest 0x00010010,
  // placed after the area's start 0x100.
  const std::string good =
      text_file("good.hex", ":020000040001F9\n:0400100001020304E2\n:00000001FF\n");
  // The area's row is looked up by name again after each attempt to add a file, so the test does
  // not depend on rows keeping their numbers.
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).data().toString() == "Hex Data") area = r;
  click_row(top(area));
  add_file(good);
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).data().toString() == "Hex Data") area = r;
  EXPECT_EQ(child_names(top(area)), QStringList({"good.hex"}));
  // The shown start is the area's start plus the lowest address in the file: 0x100 + 0x00010010 =
  // 0x00010110.
  EXPECT_EQ(top(area).sibling(area, 2).data().toString(), "0x00010110");
  // One file per area.
  click_row(top(area));
  EXPECT_EQ(item_buttons(), "-R--P");
  click_row(below(top(area), 0));
  // The file itself can only be removed; addressing belongs to the area, which keeps its
  // Properties button.
  EXPECT_EQ(item_buttons(), "-R---");
  click("Remove");
  // Removing the file leaves the area in place, empty.
  EXPECT_EQ(child_names(top(area)), QStringList());
}

// Builds a lane of three files through the buttons, then moves the last one to the top and back
// and finally removes one.
TEST_F(CpfqArrangeTest, SofFilesInALaneMoveUpAndDown) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  choose(mode_combo(), "4-bit Passive Serial");
  int page = -1;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).data().toString() == "SOF Data") page = r;
  ASSERT_GE(page, 0);
  // The page's lanes take the files, not the page.
  click_row(top(page));
  EXPECT_FALSE(add_file_button()->isEnabled());
  // This index is kept through the test. Files come and go below the lane, but the lane's own row
  // does not move.
  const QModelIndex lane = below(top(page), 0);
  click_row(lane);
  EXPECT_EQ(item_buttons(), "A----");
  add_file(sof("a.sof", "KFX1"));
  // The selected row sets the insertion point: a file added with the lane selected goes into it,
  // one added with a file selected goes right after that file.
  click_row(below(lane, 0));
  add_file(sof("b.sof", "KFX1"));  // after the selected file
  click_row(below(lane, 1));
  add_file(sof("c.sof", "KFX17"));
  EXPECT_EQ(child_names(lane), QStringList({"a.sof", "b.sof", "c.sof"}));

  click_row(below(lane, 0));
  EXPECT_EQ(item_buttons().mid(1, 3), "R-D");
  click_row(below(lane, 2));
  EXPECT_EQ(item_buttons().mid(1, 3), "RU-");
  // The selection follows the moved file, so a second click moves the same one: a, b, c becomes a,
  // c, b and then c, a, b. Two clicks on Down undo this.
  click("Up");
  EXPECT_EQ(child_names(lane), QStringList({"a.sof", "c.sof", "b.sof"}));
  EXPECT_EQ(m_window->get_file_tree()->currentIndex().data().toString(), "c.sof");
  click("Up");
  EXPECT_EQ(child_names(lane), QStringList({"c.sof", "a.sof", "b.sof"}));
  EXPECT_FALSE(button("Up")->isEnabled());
  EXPECT_TRUE(button("Down")->isEnabled());
  click("Down");
  click("Down");
  EXPECT_EQ(child_names(lane), QStringList({"a.sof", "b.sof", "c.sof"}));
  EXPECT_FALSE(button("Down")->isEnabled());
  check_window_layout("cpfq_frame_wnd_lane_files");
  // Up and Down move only SOF files.
  click_row(lane);
  m_window->get_file_tree()->setCurrentIndex(lane);
  // The slot is called directly because the Up button is disabled while a lane is selected, so a
  // click could not reach it.
  QMetaObject::invokeMethod(m_window.get(), "on_click_up");
  EXPECT_EQ(child_names(top(page)), QStringList({"Bit 0", "Bit 1", "Bit 2", "Bit 3"}));
  // Remove drops a file.
  click_row(below(lane, 1));
  click("Remove");
  EXPECT_EQ(child_names(lane), QStringList({"a.sof", "c.sof"}));
  // Removing leaves no row selected, hence no item button is on.
  EXPECT_EQ(item_buttons(), "-----");
}

// Checks that moving a file does not carry its compression allowance along: the allowance stays
// with the position in the lane.
TEST_F(CpfqArrangeTest, UpUnderActiveParallelMovesTheCompressionChoice) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");  // the full mode list
  // Precondition for the mode chosen next: the device has to offer the full list of modes.
  ASSERT_EQ(m_window->get_mode_list_type(), CPFQ_MODE_LIST_ALL);
  choose(mode_combo(), "Active Parallel");
  int page = -1;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).data().toString() == "SOF Data") page = r;
  ASSERT_GE(page, 0);
  // Child 2 is the low byte lane, after Configuration Master and the high byte.
  const QModelIndex low = below(top(page), 2);
  click_row(low);
  add_file(sof("first.sof", "KFX1"));
  click_row(below(low, 0));
  add_file(sof("second.sof", "KFX1"));
  ASSERT_EQ(child_names(low), QStringList({"first.sof", "second.sof"}));
  // Both flags are set straight on the row's data, without going through a dialog. At this point
  // row 1 holds second.sof and row 0 holds first.sof with no such flags.
  m_window->get_item_data(below(low, 1))->compression = true;
  m_window->get_item_data(below(low, 1))->compression_allowed = true;
  click_row(below(low, 1));
  click("Up");
  ASSERT_EQ(child_names(low), QStringList({"second.sof", "first.sof"}));
  // The data is fetched again by position after the move. Row 0, now second.sof, has both flags
  // off; row 1, now first.sof, has the allowance.
  const CPFQ_FRAME_WND::TREE_ITEM* now_first = m_window->get_item_data(below(low, 0));
  const CPFQ_FRAME_WND::TREE_ITEM* now_second = m_window->get_item_data(below(low, 1));
  EXPECT_FALSE(now_first->compression);
  EXPECT_FALSE(now_first->compression_allowed);
  EXPECT_TRUE(now_second->compression_allowed);
  // The moved file is still selected and stands first, so it cannot go up further.
  EXPECT_FALSE(button("Up")->isEnabled());
  EXPECT_FALSE(button("Propert&ies")->isEnabled());
  check_window_layout("cpfq_frame_wnd_byte_lanes");
}

// Goes through the ways in which Add File adds nothing: no row selected, an image the device
// cannot take, and a cancelled dialog.
TEST_F(CpfqArrangeTest, AddFileRefusals) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  {
    MSG_CAPTURE capture;
    // With no row selected the button is off, so the slot is called directly to reach its own
    // check for an insertion point.
    QMetaObject::invokeMethod(m_window.get(), "on_click_add_file");
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].text, "No insertion point specified for file");
    EXPECT_EQ(capture.prompted()[0].id, 206002);
  }
  // A remote-update image cannot go to a configuration device of kind 20.
  choose(device_combo(), "KFDC2");
  int page = -1;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
    if (top(r).data().toString() == "SOF Data") page = r;
  ASSERT_GE(page, 0);
  click_row(top(page));
  ASSERT_TRUE(add_file_button()->isEnabled()) << dump().join("\n").toStdString();
  {
    // The capture lives only inside this block, so exactly one message has to come from this one
    // attempt.
    MSG_CAPTURE capture;
    add_file(sof("ru.sof", "KFX1", PGMIO_UPDATE_REMOTE));
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].id, 206026);
    EXPECT_EQ(capture.prompted()[0].text, "KFDC2 does not support remote update and local update");
  }
  EXPECT_EQ(child_names(top(page)), QStringList());
  // A plain file is taken; the dialog's cancel adds nothing.
  click_row(top(page));
  // Same device and same kind of file as the refused one, but without update bits, which shows
  // that those bits caused the refusal.
  add_file(sof("plain.sof", "KFX1"));
  EXPECT_EQ(child_names(top(page)), QStringList({"plain.sof"}));
  click_row(top(page));
  // The next dialog starts where the last file was chosen.
  run_modal<QFileDialog>("add file", [this](QFileDialog* d) {
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link.
    EXPECT_EQ(d->directory().canonicalPath(), QDir(m_dir.path()).canonicalPath());
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(child_names(top(page)), QStringList({"plain.sof"}));
  // Even a cancelled dialog clears the selection, so all item buttons are off.
  EXPECT_EQ(item_buttons(), "-----");
}

// A table of output type, device and selected row against the expected buttons, in the notation of
// item_buttons, and the expected caption of the add button.
TEST_F(CpfqArrangeTest, EachSelectedRowEnablesTheButtonsOfItsKind) {
  open_window();
  const struct {
    int type;
    const char* device;
    const char* row;
    const char* properties;
    const char* buttons;  // Add File, Remove, Up, Down, Properties
    const char* caption;
  } cases[] = {
      // Pages of a POF for an enhanced device can be removed and edited.
      {CPFQ_TYPE_POF, "KFDE16", "SOF Data", "", "AR--P", "Add &File..."},
      {CPFQ_TYPE_POF, "KFDE16", "Options", "", "-----", "Add &File..."},
      // Remote update: "POF Data" takes its POF, the page its SOF files.
      {CPFQ_TYPE_POF_REMOTE_UPDATE, "KFDE16", "POF Data", "", "A----", "Add &File..."},
      {CPFQ_TYPE_POF_REMOTE_UPDATE, "KFDE16", "SOF Data", "", "A---P", "Add &File..."},
      // A flash loader adds a device.
      {CPFQ_TYPE_JIC, "KFDQ16A", "Flash Loader", "", "A----", "Add Dev&ice..."},
      {CPFQ_TYPE_JIC, "KFDQ16A", "SOF Data", "", "A---P", "Add &File..."},
      {CPFQ_TYPE_PMSF, "NONE", "MSF Data", "", "A----", "Add &File..."},
      {CPFQ_TYPE_RBF_PR, "NONE", "PMSF Data", "", "A----", "Add &File..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.row);
    choose(type_combo(), c.type);
    // Some output types disable the device box or do not list the named device; the type's own
    // choice is then left alone.
    if (device_combo()->isEnabled() && device_combo()->findText(c.device) >= 0) choose(device_combo(), c.device);
    // No case names any properties, so the first row with the given name is taken.
    const int r = top_row_named(c.row, c.properties);
    ASSERT_GE(r, 0) << dump().join("\n").toStdString();
    click_row(top(r));
    EXPECT_EQ(item_buttons(), c.buttons);
    EXPECT_EQ(add_file_button()->text(), c.caption);
  }
  // Remote update: selecting a page keeps Add Sof Page off.
  choose(type_combo(), CPFQ_TYPE_POF_REMOTE_UPDATE);
  click_row(top(top_row_named("SOF Data")));
  EXPECT_FALSE(button("Add &Sof Page")->isEnabled());
}

// Covers adding a device below the flash loader: library not found, dialog cancelled, empty
// choice, and a device chosen either during or before the dialog.
TEST_F(CpfqArrangeTest, AddDeviceAddsTheChosenDeviceOrNothing) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_JIC);
  const int loader = top_row_named("Flash Loader");
  ASSERT_GE(loader, 0);
  // The test loads the dialog's library itself to reach two functions: one chooses a device and
  // closes the dialog, the other counts the dialogs shown.
  THR_DRL library = cpfq_load_library("prog_window_ui.dll");
  ASSERT_NE(library, nullptr) << thr_drl_get_error();
  typedef void (*SELECT_FN)(const char*);
  typedef int (*COUNT_FN)();
  // The looked-up pointer carries no signature, so these casts must match the library's functions
  // exactly; the compiler cannot check them.
  SELECT_FN select = reinterpret_cast<SELECT_FN>(thr_drl_find_function(library, "pgmwq_select_device_and_close"));
  COUNT_FN shown = reinterpret_cast<COUNT_FN>(thr_drl_find_function(library, "pgmwq_stub_dialog_count"));
  ASSERT_NE(select, nullptr);
  ASSERT_NE(shown, nullptr);
  // The counter lives in the library, so the test compares against this starting value, not
  // against zero.
  const int before = shown();

  // Without the library nothing is shown and nothing added.
  cpfq_device_dlg_set_library_name("prog_window_ui_missing.dll");
  click_row(top(loader));
  ASSERT_EQ(add_file_button()->text(), "Add Dev&ice...");
  {
    MSG_CAPTURE capture;
    click("add file");
    EXPECT_TRUE(capture.posted().empty());
    EXPECT_TRUE(capture.prompted().empty());
  }
  // Passing nullptr goes back to the regular library, which the rest of the test needs.
  cpfq_device_dlg_set_library_name(nullptr);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(child_names(top(loader)), QStringList());

  // Cancelled, and accepted without a device: nothing; Add Device stays on
  // for the next selection.
  for (const char* device : {static_cast<const char*>(nullptr), ""}) {
    click_row(top(loader));
    if (device != nullptr) {
      select(device);
      click("add file");
    } else {
      run_modal<QDialog>("add file", [](QDialog* dialog) { dialog->reject(); });
    }
    EXPECT_EQ(child_names(top(loader)), QStringList());
    click_row(top(loader));
    EXPECT_TRUE(add_file_button()->isEnabled());
  }
  EXPECT_EQ(shown(), before + 2);

  // A chosen device becomes the loader's only child: one chosen in the
  // open dialog as well as one chosen before.
  click_row(top(loader));
  // The selection function also closes the dialog, so the driver neither accepts nor rejects it.
  run_modal<QDialog>("add file", [select](QDialog*) { select("KFDQ32A"); });
  EXPECT_EQ(child_names(top(loader)), QStringList({"KFDQ32A"}));
  click_row(below(top(loader), 0));
  // The loader holds one device at most, so the first has to go before another can be added.
  click("Remove");
  click_row(top(loader));
  select("KFDQ16A");
  click("add file");
  EXPECT_EQ(child_names(top(loader)), QStringList({"KFDQ16A"}));
  const QModelIndex device = below(top(loader), 0);
  EXPECT_EQ(m_window->get_item_data(device)->tree_item_type, CPFQ_FRAME_WND::FLASH_LOADER_DEVICE_TT);
  EXPECT_EQ(m_window->get_item_data(device)->path.text(), "KFDQ16A");
  click_row(top(loader));
  EXPECT_FALSE(add_file_button()->isEnabled());
  check_window_layout("cpfq_frame_wnd_flash_loader");
  click_row(device);
  EXPECT_EQ(item_buttons(), "-R---");
  click("Remove");
  EXPECT_EQ(child_names(top(loader)), QStringList());
  // The function pointers are dead after this, so it comes last.
  thr_drl_unload(library);
}

// One remote-update file raises the page count from 1 to 2 without a click on Add Sof Page, and
// that button is then off.
TEST_F(CpfqArrangeTest, ARemoteUpdateImageInAPofTreeBringsASecondPage) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  ASSERT_EQ(m_window->get_sof_page_count(), 1);
  const int page = top_row_named("SOF Data");
  click_row(top(page));
  add_file(sof("factory.sof", "KFX1", PGMIO_UPDATE_REMOTE));
  EXPECT_EQ(m_window->get_sof_page_count(), 2);
  EXPECT_FALSE(button("Add &Sof Page")->isEnabled());
  // The file sits on page 0; the new page is page 1.
  const int page0 = top_row_named("SOF Data", "Page_0");
  const int page1 = top_row_named("SOF Data", "Page_1");
  ASSERT_GE(page0, 0) << dump().join("\n").toStdString();
  ASSERT_GE(page1, 0) << dump().join("\n").toStdString();
  EXPECT_EQ(child_names(top(page0)), QStringList({"factory.sof"}));
  EXPECT_EQ(child_names(top(page1)), QStringList());
  check_window_layout("cpfq_frame_wnd_remote_update_pages");
}

// A CvP image of an advanced device on the only page of a 1-bit, hex-free
// tree may carry CvP; every other setup drops it.
TEST_F(CpfqArrangeTest, TheCvpBoxFollowsFilesPagesModesAndHexAreas) {
  // Each condition owns one bit of the mask, and 63 means all hold. Every later case breaks one:
  // 63 - 2 = 61 for the image, 63 - 1 = 62 for the family, 63 - 4 = 59 for the mode, 63 - 8 = 55
  // for the second page, 63 - 32 = 31 for the hex area. The bit of value 16 stays set in all of
  // them.
  const struct {
    const char* what;
    const char* device;
    std::uint32_t capabilities;
    const char* mode;
    bool second_page;
    bool hex_area;
    std::uint32_t mask;
  } cases[] = {
      {"all conditions", "KFX17", PGMIO_CAPABILITY_CVP_PCIE, "1-bit Passive Serial", false, false, 63},
      {"not a CvP image", "KFX17", 0, "1-bit Passive Serial", false, false, 61},
      {"an older family", "KFX1", PGMIO_CAPABILITY_CVP_PCIE, "1-bit Passive Serial", false, false, 62},
      {"a 4-bit mode", "KFX17", PGMIO_CAPABILITY_CVP_PCIE, "4-bit Passive Serial", false, false, 59},
      {"a second page", "KFX17", PGMIO_CAPABILITY_CVP_PCIE, "1-bit Passive Serial", true, false, 55},
      {"a hex area", "KFX17", PGMIO_CAPABILITY_CVP_PCIE, "1-bit Passive Serial", false, true, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a new window, so pages and hex areas of one case do not disturb the
    // next.
    open_window();
    choose(type_combo(), CPFQ_TYPE_POF);
    choose(device_combo(), "KFDE16");
    choose(mode_combo(), c.mode);
    QCheckBox* cvp = qobject_cast<QCheckBox*>(cell(5, 1));
    ASSERT_NE(cvp, nullptr);
    EXPECT_FALSE(cvp->isEnabled());  // no SOF file yet
    int page = top_row_named("SOF Data");
    QModelIndex target = top(page);
    // In the 4-bit mode the page takes no file itself, so the file goes to its first lane.
    if (m_window->get_file_model()->rowCount(target) > 0) target = below(target, 0);  // lane Bit 0
    click_row(target);
    add_file(sof("design.sof", c.device, 0, c.capabilities));
    // The page or hex area comes after the file, so the mask of a file already in the tree has to
    // be worked out again.
    if (c.second_page) click("Add &Sof Page");
    if (c.hex_area)
      run_modal<CPFQ_HEX_FILE_PROP_DLG>("Add He&x Data", [](CPFQ_HEX_FILE_PROP_DLG* d) { d->accept(); });
    page = top_row_named("SOF Data", "Page_0");
    ASSERT_GE(page, 0) << dump().join("\n").toStdString();
    QModelIndex file = below(top(page), 0);
    // Under a lane the file sits one level deeper than in a 1-bit tree.
    if (m_window->get_item_data(file)->tree_item_type == CPFQ_FRAME_WND::BIT_TT) file = below(file, 0);
    ASSERT_EQ(file.data().toString(), "design.sof");
    EXPECT_EQ(m_window->get_item_data(file)->allow_cvp_mode, c.mask);
    // The box is available only when no condition is broken.
    EXPECT_EQ(cvp->isEnabled(), c.mask == 63);
  }
}

// Switches CvP on, off and on again with one suitable file, checking which inputs it locks, then
// adds a second file past the locked button.
TEST_F(CpfqArrangeTest, CvpOnBlocksMoreInputsAndASecondFileDropsItSilently) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  choose(mode_combo(), "1-bit Passive Serial");
  const int page = top_row_named("SOF Data");
  click_row(top(page));
  add_file(sof("design.sof", "KFX17", 0, PGMIO_CAPABILITY_CVP_PCIE));
  QCheckBox* cvp = qobject_cast<QCheckBox*>(cell(5, 1));
  ASSERT_TRUE(cvp->isEnabled());
  QTest::mouseClick(cvp, Qt::LeftButton);
  ASSERT_TRUE(cvp->isChecked());
  const QModelIndex file = below(top(page), 0);
  EXPECT_TRUE(m_window->get_item_data(file)->is_cvp_mode);
  EXPECT_FALSE(button("Add He&x Data")->isEnabled());
  EXPECT_FALSE(button("Add &Sof Page")->isEnabled());
  // The file and its page take no further file.
  click_row(file);
  EXPECT_FALSE(add_file_button()->isEnabled());
  click_row(top(page));
  EXPECT_FALSE(add_file_button()->isEnabled());
  check_window_layout("cpfq_frame_wnd_cvp");

  // Switching it off again restores the buttons.
  QTest::mouseClick(cvp, Qt::LeftButton);
  EXPECT_FALSE(m_window->get_item_data(file)->is_cvp_mode);
  EXPECT_TRUE(button("Add &Sof Page")->isEnabled());
  // The expectation is the window's own flag and not a fixed value, so the check says only that
  // CvP no longer holds the button back.
  EXPECT_EQ(button("Add He&x Data")->isEnabled(), m_window->get_hex_allowed());

  // On again, then a second file on the page (as a setup would add it):
  // CvP goes without a message.
  QTest::mouseClick(cvp, Qt::LeftButton);
  ASSERT_TRUE(cvp->isChecked());
  // Created after the preparations, so it records only messages from adding the second file.
  MSG_CAPTURE capture;
  m_window->get_file_tree()->setCurrentIndex(top(page));
  // Add File is off while CvP is on, so the input is added by a direct call, with the page as the
  // current row.
  m_window->add_sof_input(page, FIO_PATH(sof("second.sof", "KFX17", 0, PGMIO_CAPABILITY_CVP_PCIE)),
                          m_window->get_item_data(top(page)));
  // With the page selected the new file goes in first, which pushes design.sof to row 1; its data
  // is read from there below.
  EXPECT_EQ(child_names(top(page)), QStringList({"second.sof", "design.sof"}));
  EXPECT_FALSE(cvp->isChecked());
  EXPECT_FALSE(cvp->isEnabled());
  EXPECT_FALSE(m_window->get_item_data(below(top(page), 1))->is_cvp_mode);
  EXPECT_TRUE(capture.posted().empty());
  EXPECT_TRUE(capture.prompted().empty());
}

// A POF added to an update tree carries its own settings, and the window takes them over: free
// pages, device, mode and output file.
TEST_F(CpfqArrangeTest, APofOfAnUpdateTreeSetsPagesDeviceModeAndOutput) {
  open_window();
  const std::string out = m_dir.path().toStdString() + "/from_pof.pof";
  PGMIO_RU_INFO info;
  // 0x05 is binary 101, so bits 0 and 2 are set. Of eight pages, 1, 3, 4, 5, 6 and 7 remain, which
  // gives the "Page_1_3_4_5_6_7" expected below.
  info.page_mask = 0x05;  // pages 0 and 2 hold the factory image
  info.start_address = 0x00020000;
  // Tied to the table's order: entry 9 has to stay the mode whose text is "Active Serial", which
  // is compared further down.
  info.config_scheme = CPFQ_MODES[9].scheme;  // Active Serial
  info.output_path = out;
  const struct {
    int type;
    const char* pof_data_pages;
    const char* page_row;
  } cases[] = {
      // Spare page: the lowest used page 0.  Remote update leaves the
      // page's start alone; local update places it at the POF's start.
      {CPFQ_TYPE_POF_REMOTE_UPDATE, "Page_1_3_4_5_6_7", "SOF Data|Page_0|"},
      {CPFQ_TYPE_POF_LOCAL_UPDATE, "Page_1_3_4_5_6_7", "SOF Data|Page_0|0x00020000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Going through the plain POF type first makes the next choice a real change of type, away
    // from the tree of the previous case.
    choose(type_combo(), CPFQ_TYPE_POF);
    choose(type_combo(), c.type);
    const std::string pof = sof(c.type == CPFQ_TYPE_POF_REMOTE_UPDATE ? "remote.pof" : "local.pof", "KFDS16A");
    // The information is stored under the file's path, so it has to be set before the file is
    // added. The clear that follows empties the call log, so the search below sees only calls made
    // for this file.
    pgmio_stub_set_ru_info(pof, info);
    pgmio_stub_clear();
    click_row(top(0));
    add_file(pof);
    EXPECT_EQ(child_names(top(0)).size(), 1);
    EXPECT_EQ(top(0).sibling(0, 1).data().toString(), c.pof_data_pages);
    EXPECT_TRUE(dump().contains(c.page_row)) << dump().join("\n").toStdString();
    EXPECT_EQ(device_combo()->currentText(), "KFDS16A");
    EXPECT_FALSE(diff_combo()->isEnabled());
    EXPECT_EQ(diff_combo()->currentText(), "NONE");
    EXPECT_EQ(mode_combo()->currentText(), "Active Serial");
    EXPECT_EQ(filename_edit()->text().toStdString(), out);
    bool asked = false;
    for (const std::string& call : pgmio_stub_log())
      if (call.rfind("PGMIO_CCF::get_ru_info(bitfield, KFDS16A, ", 0) == 0) asked = true;
    EXPECT_TRUE(asked);
  }
}

// Two refusals that must leave the tree exactly as it was: one with a message, one without.
TEST_F(CpfqArrangeTest, APofOfAnUnknownDeviceOrUnusableForUpdateIsRefused) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF_REMOTE_UPDATE);
  const QStringList before = dump();
  {
    MSG_CAPTURE capture;
    click_row(top(0));
    // KFX1 is among the devices of this test, yet it is reported as unknown when a POF names it.
    add_file(sof("unknown.pof", "KFX1"));
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].id, 206010u);
    EXPECT_EQ(capture.prompted()[0].text,
              "Cannot load Programmer Object File in POF Data item -- POF contains unknown device KFX1");
  }
  EXPECT_EQ(dump(), before);
  {
    MSG_CAPTURE capture;
    // Makes the query for update information fail for a device that is otherwise accepted. This
    // refusal shows no message at all.
    pgmio_stub_script_result("PGMIO_CCF::get_ru_info", false);
    click_row(top(0));
    add_file(sof("unusable.pof", "KFDS16A"));
    EXPECT_TRUE(capture.prompted().empty());
    EXPECT_TRUE(capture.posted().empty());
  }
  EXPECT_EQ(dump(), before);
}

// Removing a row must also undo what the file had set elsewhere in the window: the device for an
// update tree, the remembered path and device name for a PMSF output.
TEST_F(CpfqArrangeTest, RemovingAFileForgetsWhatItSet) {
  open_window();
  // The POF of an update tree set the device: removing it resets it.
  choose(type_combo(), CPFQ_TYPE_POF_REMOTE_UPDATE);
  click_row(top(0));
  add_file(sof("factory.pof", "KFDS16A"));
  ASSERT_EQ(device_combo()->currentText(), "KFDS16A");
  click_row(below(top(0), 0));
  EXPECT_EQ(item_buttons(), "-R---");
  click("Remove");
  EXPECT_EQ(child_names(top(0)), QStringList());
  // The device came from the POF, so it falls back to "NONE" with it.
  EXPECT_EQ(device_combo()->currentText(), "NONE");

  // The two inputs of a PMSF output are remembered and forgotten with
  // their rows.
  choose(type_combo(), CPFQ_TYPE_PMSF);
  const int msf = top_row_named("MSF Data");
  const int sof_data = top_row_named("SOF Data");
  ASSERT_GE(msf, 0);
  ASSERT_GE(sof_data, 0);
  // A mask file in the same text form as the SOF files, with one data byte and so a bit count of
  // 8.
  PGMIO_TEXT_FILE mask;
  mask.device = "KFX17";
  mask.data = {1};
  mask.bits = 8;
  const std::string msf_path = m_dir.path().toStdString() + "/design.msf";
  ASSERT_TRUE(pgmio_text_file_write(msf_path, mask));
  click_row(top(msf));
  add_file(msf_path);
  click_row(top(sof_data));
  add_file(sof("design.sof", "KFX17"));
  // Slot 0 belongs to the MSF file and slot 1 to the SOF file; each keeps the path and the device
  // name read from its file.
  EXPECT_EQ(m_window->get_pr_text(0), "KFX17");
  EXPECT_EQ(m_window->get_pr_path(0).text(), msf_path);
  EXPECT_EQ(m_window->get_pr_text(1), "KFX17");
  click_row(below(top(msf), 0));
  EXPECT_EQ(item_buttons(), "-R---");
  click("Remove");
  // Only the slot of the removed row is cleared; the other one keeps its device name until its own
  // file goes.
  EXPECT_TRUE(m_window->get_pr_path(0).empty());
  EXPECT_TRUE(m_window->get_pr_text(0).isEmpty());
  EXPECT_EQ(m_window->get_pr_text(1), "KFX17");
  click_row(below(top(sof_data), 0));
  // PMSF output: a SOF file has no properties and takes no neighbour.
  EXPECT_EQ(item_buttons(), "-R---");
  click("Remove");
  EXPECT_TRUE(m_window->get_pr_path(1).empty());
  EXPECT_TRUE(m_window->get_pr_text(1).isEmpty());
}

}  // namespace cpfq_arrange_test
