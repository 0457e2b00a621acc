// The Device page's table as a user handles it: header clicks that sort,
// the comma-separated export read back by another program, and the
// "Add Device..." button starting a stand-in installer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <set>
#include <string>

#include "afcq_test_app.h"
#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "dset_device.h"
#include "dset_fixture.h"
#include "fio_test_files.h"
#include "gui_config.h"

namespace dset_device_table_test {

// Builds a DSET_DEVICE page over a fixture store and checks what comes out of it: the row order
// after header clicks, the exported CSV file and the process started by the installer button. A
// test sets up its parts, settings or directories first and then calls open(), which stores the
// family and part and creates the page. The view, column, selection and header helpers work on
// that page, so they need open() to have run. Messages raised along the way land in m_msgs, where
// the tests look for warnings or for their absence.
class DsetDeviceTableTest : public ::testing::Test {
 protected:
  // The settings directory is a temporary one, so settings written during a test go away with the
  // fixture object.
  void SetUp() override {
    cfg_reset_all();
    ASSERT_TRUE(m_settings.isValid());
    ASSERT_TRUE(m_work.isValid());
    cfgq_set_settings_directory(m_settings.path());
    dset_fixture_load(&m_store);
    m_store.set_project("/nonexistent/dset_device_table/chip.xpf", "chip");
  }
  // The page goes first, while the fixture's parts and the store it was built on still exist. The
  // path and configuration are reset because they are process-wide and would carry over into the
  // next test.
  void TearDown() override {
    m_page.reset();
    dset_fixture_clear();
    gen_set_xandel_path("");
    cfg_reset_all();
  }

  // The family and part have to be in the store before the page is constructed on it. Clearing the
  // log drops the entries of this setup. Showing the page and running the event loop gives header
  // and rows their geometry, which the mouse clicks depend on.
  DSET_DEVICE* open(const char* family, const char* part) {
    m_store.write_lock();
    setdq_set_acf_value(305, std::string(family), &m_store);
    setdq_set_acf_value(553, std::string(part), &m_store);
    m_store.write_unlock(true);
    m_store.clear_log();
    m_page.reset(new DSET_DEVICE(0, 0, nullptr, nullptr));
    m_page->show();
    QApplication::processEvents();
    return m_page.get();
  }

  QTableView* view() { return m_page->findChild<QTableView*>("m_device_list"); }

  // Joins one column's cells with commas in model row order, so a single string comparison checks
  // both content and sorting.
  std::string column(int col) {
    QAbstractItemModel* m = view()->model();
    std::string s;
    for (int r = 0; r < m->rowCount(); ++r) s += (r ? "," : "") + m->index(r, col).data().toString().toStdString();
    return s;
  }

  std::string selected_name() {
    const QModelIndexList rows = view()->selectionModel()->selectedRows(0);
    return rows.size() == 1 ? rows.front().data().toString().toStdString() : std::string("<none>");
  }

  // Clicks the middle of the section, away from the edges where a press would start a column
  // resize. The event goes to the header's viewport, since that is the widget that receives its
  // mouse input.
  void click_header(int section) {
    QHeaderView* header = view()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }

  // Members are destroyed in reverse order, so the capture, declared first, outlives the store and
  // the page.
  MSG_CAPTURE m_msgs;
  QTemporaryDir m_settings;
  QTemporaryDir m_work;
  ACF_MANAGER m_store;
  std::unique_ptr<DSET_DEVICE> m_page;
};

// ---------------------------------------------------------------------------
// Sorting.

// Header clicks in sequence: the direction rule, the name tie-break in the
// click's direction, and the current device selected throughout.
TEST_F(DsetDeviceTableTest, HeaderClicksSortAndKeepTheCurrentDevice) {
  open("Korvel III", "K3C16F484C8");
  // Row 1 of the initial ascending name order is K3C16F484C8, right after K3C16F484C6 in row 0.
  const QRect row = view()->visualRect(view()->model()->index(1, 0));
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  ASSERT_EQ(selected_name(), "K3C16F484C8");
  const struct {
    int section;
    const char* names;
  } clicks[] = {
      // After the fill's name sort, "Name" flips to descending.
      {0, "K3C40U484C7 (Advanced),K3C40F780I7 (Initial),K3C40F780C6,K3C25E144C8 (not installed),K3C16F484C8,"
          "K3C16F484C6"},
      // Another column starts ascending; equal voltages by name.
      {1, "K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),K3C40U484C7 (Advanced),K3C16F484C6,"
          "K3C16F484C8"},
      // The same column again: descending, the names too.
      {1, "K3C16F484C8,K3C16F484C6,K3C40U484C7 (Advanced),K3C40F780I7 (Initial),K3C40F780C6,"
          "K3C25E144C8 (not installed)"},
      // Back to "Name": ascending again.
      {0, "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),"
          "K3C40U484C7 (Advanced)"},
  };
  int step = 0;
  // The clicks build on one another, so their order matters. The second, on column 1, puts the
  // 1.0V part K3C25E144C8 first and sorts equal voltages by ascending name; the third gives
  // exactly the reverse list, because the tie-break turns around with the column.
  for (const auto& c : clicks) {
    SCOPED_TRACE(step++);
    click_header(c.section);
    EXPECT_EQ(column(0), c.names);
    EXPECT_EQ(selected_name(), "K3C16F484C8");
  }
}

// A column whose cells all read alike keeps the rows where they are, in
// either direction.
TEST_F(DsetDeviceTableTest, UniformColumnKeepsTheOrder) {
  DSET_DEVICE* page = open("Korvel III", "K3C16F484C6");
  click_header(0);  // descending by name
  // Starting from descending names makes the check meaningful: a sort that fell back to ascending
  // names on equal cells would visibly reorder the rows.
  const std::string before = column(0);
  QStandardItemModel* model = page->device_model();
  // Gives the whole column the same text, after the page has filled the table, so no cell differs
  // from another.
  for (int r = 0; r < model->rowCount(); ++r) model->item(r, 3)->setText("2048");
  click_header(3);
  EXPECT_EQ(column(0), before);
  click_header(3);
  EXPECT_EQ(column(0), before);
}

// Clicks on an empty table change nothing: the next fill still sorts
// ascending.
TEST_F(DsetDeviceTableTest, ClicksOnAnEmptyTableDoNothing) {
  open("Korvel III", "K3C16F484C6");
  QLineEdit* filter = m_page->findChild<QLineEdit*>("m_filter_lineedit");
  ASSERT_NE(filter, nullptr);
  QTest::keyClicks(filter, "ZZZ");
  ASSERT_EQ(view()->model()->rowCount(), 0);
  // Three clicks, an odd number: if each one flipped the direction, the next fill would come out
  // descending, while an even number would cancel out and hide it.
  click_header(0);
  click_header(0);
  click_header(0);
  filter->clear();
  QApplication::processEvents();
  EXPECT_EQ(column(0),
            "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),"
            "K3C40U484C7 (Advanced)");
}

// ---------------------------------------------------------------------------
// Export.

// Reads a CSV file with Python's csv module; one line per record, fields
// joined by " | ".
std::string read_csv_with_python(const QString& path) {
  // The path is passed as an argument of its own and read from sys.argv, so no quoting is needed
  // for it. Opening with newline='' leaves line endings to the csv module.
  QProcess python;
  python.start("python3", {"-c",
                           "import csv,sys\n"
                           "with open(sys.argv[1], newline='') as f:\n"
                           "    for row in csv.reader(f): print(' | '.join(row))\n",
                           path});
  // A missing interpreter, a run over 30 seconds and a script error all return this text, which
  // then fails the caller's line count and is printed with it.
  if (!python.waitForFinished(30000) || python.exitCode() != 0) return "python failed";
  return python.readAllStandardOutput().toStdString();
}

TEST_F(DsetDeviceTableTest, CsvReadsBackWithHeaderSuffixesAndQuotedCells) {
  // The added name holds a comma and double quotes, the characters that force a CSV cell to be
  // quoted and its inner quotes doubled. It is added before open() so that the page lists it.
  dset_fixture_add_many_parts(DSET_FX_KORVEL_III, "K3Q,\"7\"", 1);
  DSET_DEVICE* page = open("Korvel III", "K3C16F484C6");
  const QString path = m_work.filePath("korvel.csv");
  ASSERT_TRUE(page->write_device_table_csv(path));
  const std::string text = read_csv_with_python(path);
  const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
  // One header record plus one per row; the empty piece after the last newline is skipped by the
  // split.
  ASSERT_EQ(lines.size(), 1 + view()->model()->rowCount()) << text;
  EXPECT_EQ(lines[0].toStdString(), "Name | Core Voltage | Logic Cells | Memory Bits | PLLs");
  for (int r = 0; r < view()->model()->rowCount(); ++r) {
    SCOPED_TRACE(r);
    QStringList cells;
    for (int c = 0; c < view()->model()->columnCount(); ++c) cells << view()->model()->index(r, c).data().toString();
    EXPECT_EQ(lines[r + 1].toStdString(), cells.join(" | ").toStdString());
  }
  EXPECT_NE(text.find("K3C25E144C8 (not installed) | 1.0V"), std::string::npos) << text;
  EXPECT_NE(text.find("K3Q,\"7\""), std::string::npos) << "quoted name not read whole:\n" << text;
  EXPECT_TRUE(m_msgs.posted().empty());
}

// The table's context menu offers the export; the save dialog proposes the
// family name with blanks turned into underscores and writes where the user
// points it.
TEST_F(DsetDeviceTableTest, ContextMenuExportsThroughTheSaveDialog) {
  open("Korvel III", "K3C16F484C6");
  const QString path = m_work.filePath("chosen.csv");
  QStringList menu_texts;
  QString proposed;
  // The menu and the save dialog each run their own event loop inside the event sent below, so the
  // steps that operate them must be queued beforehand. If a widget isn't found the lambda just
  // returns, and the expectations at the end report it.
  QTimer::singleShot(50, [&]() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* a : menu->actions()) menu_texts << a->text();
    // Queued before the Return key goes to the menu, because that key opens the modal dialog and
    // control may not come back until it closes.
    QTimer::singleShot(50, [&]() {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name == nullptr) return;
      proposed = name->text();
      // Selecting the proposed name first makes the typed path replace it instead of being
      // appended.
      name->selectAll();
      QTest::keyClicks(name, path);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint at = view()->visualRect(view()->model()->index(0, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view()->viewport(), &event);
  QApplication::processEvents();
  EXPECT_EQ(menu_texts, QStringList({"&Export CSV"}));
  EXPECT_EQ(proposed, "Korvel_III");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing written";
  EXPECT_TRUE(file.readLine().startsWith("Name,Core Voltage,"));
}

TEST_F(DsetDeviceTableTest, UnwritableExportPathWarns) {
  DSET_DEVICE* page = open("Korvel III", "K3C16F484C6");
  const QString path = m_work.filePath("no/such/dir/korvel.csv");
  EXPECT_FALSE(page->write_device_table_csv(path));
  EXPECT_FALSE(QFileInfo::exists(path));
  ASSERT_EQ(m_msgs.posted_texts().size(), 1u);
  EXPECT_EQ(m_msgs.posted_texts()[0], "Can't write file " + path.toStdString());
}

// Every place the table may be exported to: the result, the warning, the
// earlier file under the name and what is left beside it.
TEST_F(DsetDeviceTableTest, ExportIsWrittenWholeOrWarnsAndKeepsTheEarlierFile) {
  DSET_DEVICE* page = open("Korvel III", "K3C16F484C6");
  const std::string dir = m_work.path().toStdString();
  const QString earlier = m_work.filePath("earlier.csv");
  const QString link = m_work.filePath("link.csv");
  const QString full_link = m_work.filePath("full.csv");
  ASSERT_TRUE(QDir(m_work.path()).mkdir("folder.csv"));
  // The link target is relative, so it resolves inside the work directory, and the link can be
  // made before earlier.csv exists.
  ASSERT_TRUE(QFile::link("earlier.csv", link));
  ASSERT_TRUE(QFile::link("/dev/full", full_link));
  auto text_of = [](const QString& path) {
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll().toStdString()
                                                                       : std::string("<not a file>");
  };
  const struct {
    const char* what;
    QString path;
    rlim_t disk;  // bytes the disk takes; 0: no limit
    bool ok;
    bool table_left;  // earlier.csv holds the table (else "earlier")
  } cases[] = {
      {"a full disk", earlier, 16, false, false},
      {"/dev/full", "/dev/full", 0, false, false},
      {"a link to /dev/full", full_link, 0, false, false},
      {"a directory", m_work.filePath("folder.csv"), 0, false, false},
      {"a link to the earlier file", link, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Rewritten for each case, so that a table exported by one case can't pass for the result of
      // the next.
      QFile file(earlier);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("earlier");
    }
    m_msgs.clear();
    auto write = [&] { return page->write_device_table_csv(c.path); };
    // With 16 bytes of room not even the start of the header fits: "Name,Core Voltage," alone
    // takes 18. A limit of 0 calls the export directly.
    EXPECT_EQ(c.disk != 0 ? fio_test_with_full_disk(c.disk, write) : write(), c.ok);
    if (c.ok) {
      EXPECT_TRUE(m_msgs.posted_texts().empty());
      EXPECT_EQ(text_of(earlier).rfind("Name,Core Voltage,", 0), 0u);
    } else {
      ASSERT_EQ(m_msgs.posted_texts().size(), 1u);
      EXPECT_EQ(m_msgs.posted_texts()[0], "Can't write file " + c.path.toStdString());
      EXPECT_EQ(text_of(earlier), "earlier");
    }
    // Comparing the whole directory listing also catches a temporary file left behind by a failed
    // or a finished export.
    EXPECT_EQ(fio_test_names_in(dir), (std::set<std::string>{"earlier.csv", "link.csv", "full.csv", "folder.csv"}));
    // An export through a link must change the file it points to and leave the link itself in
    // place; replacing by name would turn it into a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(full_link).isSymLink());
  }
  EXPECT_TRUE(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
}

// ---------------------------------------------------------------------------
// The device installer.

// The stand-in installer writes its arguments, one a line, and then its
// working directory to `record`.
void write_fake_installer(const QString& root, const QString& record) {
  ASSERT_TRUE(QDir().mkpath(root + "bin"));
  QFile script(root + "bin/device_installer.exe");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes to a .tmp name and renames it at the end, so the record appears only when
  // complete and a test may poll for its existence. The quoted "$@" keeps an argument with blanks
  // on one line.
  script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toLocal8Bit() + ".tmp'\npwd >> '" +
               record.toLocal8Bit() + ".tmp'\nmv '" + record.toLocal8Bit() + ".tmp' '" + record.toLocal8Bit() +
               "'\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(DsetDeviceTableTest, InstallerButtonFollowsSwitchAndFile) {
  const struct {
    bool switch_on;
    bool installer;
    bool visible;
    bool enabled;
  } cases[] = {
      {false, true, false, true},
      {true, false, true, false},
      {true, true, true, true},
      {false, false, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // Each case gets its own directory, so an installer written for an earlier case isn't found by
    // a later one.
    const QString root = m_work.filePath(QString("inst%1").arg(n++)) + "/xandel/";
    ASSERT_TRUE(QDir().mkpath(root));
    if (c.installer) write_fake_installer(root, m_work.filePath("unused"));
    gen_set_xandel_path(root.toLocal8Bit().constData());
    cfg_set_value("dset_show_device_installer", c.switch_on ? "on" : "off");
    open("Korvel III", "K3C16F484C6");
    QPushButton* button = m_page->findChild<QPushButton*>("m_add_device_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isVisible(), c.visible);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    m_page.reset();
  }
}

// A suite installed below a directory whose name holds blanks, '"' and '\':
// the installer gets its four arguments whole and runs in its own directory.
TEST_F(DsetDeviceTableTest, InstallerGetsTheDirectoryWhole) {
  const QString parent = m_work.filePath("my \"suite\" \\ dir");
  const QString root = parent + "/xandel/";
  const QString record = m_work.filePath("argv.txt");
  write_fake_installer(root, record);
  gen_set_xandel_path(root.toLocal8Bit().constData());
  cfg_set_value("dset_show_device_installer", "on");
  open("Korvel III", "K3C16F484C6");
  QPushButton* button = m_page->findChild<QPushButton*>("m_add_device_button");
  ASSERT_TRUE(button != nullptr && button->isVisible() && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  // The installer is a separate process, so the test waits for its record, at most 500 times 10
  // ms, about 5 seconds.
  for (int i = 0; i < 500 && !QFileInfo::exists(record); ++i) QThread::msleep(10);
  QFile file(record);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the installer did not run";
  const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
  // The first four lines are the arguments, with the directory above xandel given without a
  // trailing slash; the fifth is the output of pwd.
  EXPECT_EQ(lines, QStringList({"--launch_from_xandel", "1", "--installdir", parent, root + "bin"}));
  EXPECT_TRUE(m_msgs.posted().empty());
}

TEST_F(DsetDeviceTableTest, InstallerThatCannotStartWarns) {
  const QString root = m_work.filePath("broken/xandel/");
  ASSERT_TRUE(QDir().mkpath(root + "bin"));
  QFile script(root + "bin/device_installer.exe");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("not a program\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner);  // not executable
  gen_set_xandel_path(root.toLocal8Bit().constData());
  cfg_set_value("dset_show_device_installer", "on");
  open("Korvel III", "K3C16F484C6");
  // The file exists, which is enough to enable the button, but it lacks the execute permission, so
  // the failure shows up only at the click.
  QTest::mouseClick(m_page->findChild<QPushButton*>("m_add_device_button"), Qt::LeftButton);
  ASSERT_EQ(m_msgs.posted_texts().size(), 1u);
  EXPECT_EQ(m_msgs.posted_texts()[0], "Can't launch the Device Installer.");
}

}  // namespace dset_device_table_test
