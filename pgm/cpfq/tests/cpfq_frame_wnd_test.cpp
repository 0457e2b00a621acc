// The conversion window: creation, widgets and layout, framework
// operations, menus and toolbars, Close and Help.
#include <dlfcn.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

#include "afcq_layout_check.h"
#include "core_fileio.h"
#include "core_gen.h"
#include "cpfq_library.h"
#include "cpfq_window_fixture.h"

namespace {

// Walks the layouts by index rather than searching by name, so a moved, added or dropped row,
// column or button fails here even when the widgets themselves still exist.
TEST_F(CpfqWindowTest, ExportBuildsTheWindowWithItsWidgetsAndLayout) {
  CPFQ_FRAME_WND* w = make_window();
  // ASSERT leaves the test body on failure, so it is used before a pointer is followed or a count
  // is relied on. EXPECT records the failure and goes on to the next check.
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Convert Programming Files");
  QScrollArea* scroll = qobject_cast<QScrollArea*>(w->centralWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->widgetResizable());

  // Description, then the three groups, then the bottom buttons, top to bottom.
  QVBoxLayout* top = qobject_cast<QVBoxLayout*>(scroll->widget()->layout());
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->count(), 5);
  // The description sits in a layout of its own, so it is one level deeper than the three groups,
  // which are direct items of the top layout.
  QLabel* description = qobject_cast<QLabel*>(top->itemAt(0)->layout()->itemAt(0)->widget());
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->text(),
            "Specify the input files to convert and the type of programming file to generate.\nYou can also import "
            "input file information from other files and save the conversion setup information created here for "
            "\nfuture use.");
  EXPECT_EQ(qobject_cast<QGroupBox*>(top->itemAt(1)->widget()), group("Conversion setup files"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(top->itemAt(2)->widget()), group("Output programming file"));
  EXPECT_EQ(qobject_cast<QGroupBox*>(top->itemAt(3)->widget()), group("Input files to convert"));

  // The grid of the output group: what sits where and over how many cells.
  const struct {
    // The rows fill seven columns, 0 to 6. In row 2 the label takes column 0, the edit spans
    // columns 1 to 5 and the browse button takes column 6. A changed span must keep that sum.
    int row, column, row_span, column_span;
    const char* kind;
    const char* text;  // label, button or box text; null for combos and the edit
    // The widget that gets the focus when the label's mnemonic is pressed. It is compared for
    // labels alone, so the null in the other entries has no meaning.
    QWidget* buddy;
  } cells[] = {
      {0, 0, 1, 1, "QLabel", "Programming file t&ype:", type_combo()},
      {0, 1, 1, 6, "QComboBox", nullptr, nullptr},
      {1, 0, 1, 1, "QPushButton", "&Options...", nullptr},
      {1, 1, 1, 1, "QLabel", "Config&uration device:", device_combo()},
      {1, 2, 1, 2, "QComboBox", nullptr, nullptr},
      {1, 4, 1, 1, "QLabel", "&Mode:", mode_combo()},
      {1, 5, 1, 2, "QComboBox", nullptr, nullptr},
      {2, 0, 1, 1, "QLabel", "File &name:", filename_edit()},
      {2, 1, 1, 5, "QLineEdit", nullptr, nullptr},
      {2, 6, 1, 1, "QToolButton", "...", nullptr},
      {3, 0, 1, 1, "QPushButton", "Advanced...", nullptr},
      {3, 1, 1, 2, "QLabel", "Remote/&Local update difference file:", diff_combo()},
      {3, 3, 1, 4, "QComboBox", nullptr, nullptr},
      // The side files named after the output file of the default type.
      {4, 1, 1, 6, "QCheckBox", "Create Memory Map File (Generate output_file.map)", nullptr},
      {5, 1, 1, 6, "QCheckBox", "Create CvP files (Generate output_file.periph.pof and output_file.core.rbf)", nullptr},
      {6, 1, 1, 6, "QCheckBox", "Create config data RPD (Generate output_file_auto.rpd)", nullptr},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.column);
    QWidget* widget = cell(c.row, c.column);
    ASSERT_NE(widget, nullptr);
    // className() gives the exact class, so a subclass with its own Q_OBJECT fails here although
    // qobject_cast to the base would accept it.
    EXPECT_STREQ(widget->metaObject()->className(), c.kind);
    // getItemPosition leaves its outputs alone when the index is not in the grid. These start
    // values match no entry of the table, so such a case fails instead of comparing stale numbers.
    int row = -1, column = -1, row_span = 0, column_span = 0;
    grid()->getItemPosition(grid()->indexOf(widget), &row, &column, &row_span, &column_span);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row_span, c.row_span);
    EXPECT_EQ(column_span, c.column_span);
    if (c.text == nullptr) continue;
    QString text;
    // A widget is a label or a button but not both, so at most one of the two casts sets the text.
    // Push buttons, tool buttons and check boxes all come through QAbstractButton.
    if (auto* l = qobject_cast<QLabel*>(widget)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) text = b->text();
    EXPECT_EQ(text, c.text);
    if (auto* l = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(l->buddy(), c.buddy);
    }
  }
  // Rows 0 to 6 make seven. The last three hold a check box from column 1 on and leave column 0
  // empty.
  EXPECT_EQ(grid()->rowCount(), 7);
  EXPECT_EQ(grid()->itemAtPosition(4, 0), nullptr);

  QCheckBox* map = qobject_cast<QCheckBox*>(cell(4, 1));
  QCheckBox* cvp = qobject_cast<QCheckBox*>(cell(5, 1));
  QCheckBox* rpd = qobject_cast<QCheckBox*>(cell(6, 1));
  EXPECT_TRUE(map->isChecked());
  EXPECT_FALSE(cvp->isChecked());
  EXPECT_EQ(cvp->toolTip(), "This option is only enabled when a .sof file with CvP mode enabled is added to SOF Data");
  EXPECT_EQ(rpd->toolTip(), "This option is only enabled when ASC devices is choosen");

  // Setup buttons, the button column beside the tree, and the bottom row.
  QLayout* setup = group("Conversion setup files")->layout();
  ASSERT_EQ(setup->count(), 2);
  EXPECT_EQ(static_cast<QPushButton*>(setup->itemAt(0)->widget())->text(), "Open Conversion Setup Data...");
  EXPECT_EQ(static_cast<QPushButton*>(setup->itemAt(1)->widget())->text(), "Save Conversion Setup...");

  QLayout* input = group("Input files to convert")->layout();
  // itemAt returns null past the end, so the number of items is asserted before they are indexed.
  ASSERT_EQ(input->count(), 2);
  AFCQ_TREE_VIEW* tree = qobject_cast<AFCQ_TREE_VIEW*>(input->itemAt(0)->widget());
  ASSERT_NE(tree, nullptr);
  QLayout* column = input->itemAt(1)->layout();
  // The type row applied at construction names Add File as types do.
  const QStringList column_texts = {"Add He&x Data", "Add &Sof Page", "Add &File...", "Remove",
                                    "Up",            "Down",          "Propert&ies"};
  // The extra item is the spacer after the buttons: seven texts give items 0 to 6, and item 7 must
  // be the spacer.
  ASSERT_EQ(column->count(), column_texts.size() + 1);
  for (int i = 0; i < column_texts.size(); ++i)
    EXPECT_EQ(static_cast<QPushButton*>(column->itemAt(i)->widget())->text(), column_texts[i]);
  EXPECT_NE(column->itemAt(column_texts.size())->spacerItem(), nullptr);

  QLayout* bottom = top->itemAt(4)->layout();
  ASSERT_EQ(bottom->count(), 4);
  // The spacer comes first and takes the free width, which keeps the three buttons at the right
  // end. Their indices therefore start at 1.
  EXPECT_NE(bottom->itemAt(0)->spacerItem(), nullptr);
  EXPECT_EQ(static_cast<QPushButton*>(bottom->itemAt(1)->widget())->text(), "&Generate");
  EXPECT_EQ(static_cast<QPushButton*>(bottom->itemAt(2)->widget())->text(), "Close");
  EXPECT_EQ(static_cast<QPushButton*>(bottom->itemAt(3)->widget())->text(), "Help");

  // The tree's columns.
  QAbstractItemModel* model = tree->model();
  ASSERT_NE(qobject_cast<AFCQ_TREE_MODEL*>(model), nullptr);
  ASSERT_EQ(model->columnCount(), 3);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "File/Data area");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Properties");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Start Address");
  EXPECT_EQ(tree->columnWidth(0), 213);
  EXPECT_EQ(tree->columnWidth(1), 170);
  // The last column stretches over the rest of the tree, never below its width.
  EXPECT_GE(tree->columnWidth(2), 100);
  EXPECT_TRUE(tree->header()->stretchLastSection());

  // The difference-file rows.
  EXPECT_EQ(rows(diff_combo()),
            QStringList({"NONE", "Hexadecimal (Intel-Format) Output File (.hexout)", "JEDEC STAPL Format (.jam)",
                         "Jam STAPL Byte Code 2.0 (.jbc)", "Programmer Object File (.pof)"}));
  // Row 0 is NONE, so a new window starts with no difference file format selected.
  EXPECT_EQ(diff_combo()->currentIndex(), 0);

  w->show();
  // Takes the larger of the two hints in each direction and adds 40 pixels for what the window
  // puts around the scrolled contents.
  w->resize(scroll->widget()->minimumSizeHint().expandedTo(scroll->widget()->sizeHint()) + QSize(40, 40));
  // Showing and resizing leave layout and paint events in the queue. They have to run before the
  // picture is taken.
  QApplication::processEvents();
  EXPECT_TRUE(afcq_write_screenshot(w, "cpfq_frame_wnd"));
}

// Shown without being sized by the caller, the window opens at a size that
// fits a 1280 by 800 screen and shows every control: no scroll bar, every
// button inside the visible part, a clean layout; made as small as it can
// be, it still shows them all.
TEST_F(CpfqWindowTest, OpensAtASizeThatShowsEveryControl) {
  for (const ZWI_FW_STATE_ENUM state : {ZWI_FW_STATE_ATTACHED, ZWI_FW_STATE_DETACHED}) {
    SCOPED_TRACE(state);
    CPFQ_FRAME_WND* w = make_window(state);
    ASSERT_NE(w, nullptr);
    QScrollArea* scroll = qobject_cast<QScrollArea*>(w->centralWidget());
    ASSERT_NE(scroll, nullptr);
    w->show();
    // show() merely asks the window system for the window. The size is read after the window is
    // exposed, when the opening layout has been done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // width() and height() leave out the window manager's frame, so the limits stay 8 and 36
    // pixels below the 1280 by 800 screen.
    EXPECT_LE(w->width(), 1272);
    EXPECT_LE(w->height(), 764);

    // Run twice on the same window, as opened and at its smallest. The events are processed first
    // so that scroll bars and positions reflect the latest resize.
    auto check_shows_everything = [&](const char* what) {
      SCOPED_TRACE(what);
      QApplication::processEvents();
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
      // The visible part of the scroll area in window coordinates. The buttons are mapped to the
      // same coordinates below, so the test holds however deeply they are nested.
      const QRect shown(scroll->viewport()->mapTo(w, QPoint(0, 0)), scroll->viewport()->size());
      int buttons = 0;
      for (QAbstractButton* b : scroll->widget()->findChildren<QAbstractButton*>()) {
        // isVisibleTo leaves out buttons that were hidden on purpose, which have no place to
        // check.
        if (!b->isVisibleTo(w)) continue;
        ++buttons;
        EXPECT_TRUE(shown.contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size()))) << b->text().toStdString();
      }
      // The count keeps the loop from passing because it found too little. The 14 are two setup
      // buttons, Options, Advanced, seven beside the tree and three at the bottom; a new button
      // changes this number.
      EXPECT_EQ(buttons, 18);  // 14 push buttons, the browse button and three boxes
      EXPECT_EQ(afcq_layout_problems(w), QStringList());
    };
    check_shows_everything("as opened");
    EXPECT_TRUE(afcq_write_screenshot(w, QString("cpfq_frame_wnd_opened_%1").arg(state)));

    // QWidget holds a resize to the minimum size, so asking for 1 by 1 gives the smallest window a
    // user can reach.
    w->resize(1, 1);
    EXPECT_EQ(w->size(), w->minimumSize());
    EXPECT_LE(w->minimumWidth(), 1272);
    EXPECT_LE(w->minimumHeight(), 764);
    check_shows_everything("at the smallest size");
    // Destroys this window before the next state is tried, so the two are not open together.
    m_window.reset();
  }
}

TEST_F(CpfqWindowTest, SignalsReachTheirSlots) {
  CPFQ_FRAME_WND* w = make_window();
  AFCQ_TREE_VIEW* tree = w->findChild<AFCQ_TREE_VIEW*>();
  QCheckBox* cvp = qobject_cast<QCheckBox*>(cell(5, 1));
  QToolButton* browse = qobject_cast<QToolButton*>(cell(2, 6));
  const struct {
    QObject* sender;
    const char* signal;
    // Signals and slots are matched by their signature text, so an entry must repeat the name and
    // parameter types used in the connect call.
    const char* slot;
  } wiring[] = {
      {button("Open Conversion Setup Data..."), SIGNAL(clicked()), SLOT(on_click_config_open())},
      {button("Save Conversion Setup..."), SIGNAL(clicked()), SLOT(on_click_config_save())},
      {button("&Options..."), SIGNAL(clicked()), SLOT(on_click_options())},
      {button("Advanced..."), SIGNAL(clicked()), SLOT(on_click_advanced())},
      {browse, SIGNAL(clicked()), SLOT(on_click_browse())},
      {button("Add &Sof Page"), SIGNAL(clicked()), SLOT(on_click_add_sof_data())},
      {button("Add He&x Data"), SIGNAL(clicked()), SLOT(on_click_add_hex_data())},
      {button("Add &File..."), SIGNAL(clicked()), SLOT(on_click_add_file())},
      {button("Remove"), SIGNAL(clicked()), SLOT(on_click_remove())},
      {button("Up"), SIGNAL(clicked()), SLOT(on_click_up())},
      {button("Down"), SIGNAL(clicked()), SLOT(on_click_down())},
      {button("Propert&ies"), SIGNAL(clicked()), SLOT(on_click_properties())},
      {button("&Generate"), SIGNAL(clicked()), SLOT(on_click_generate())},
      {button("Close"), SIGNAL(clicked()), SLOT(on_click_close())},
      {button("Help"), SIGNAL(clicked()), SLOT(on_click_help())},
      {type_combo(), SIGNAL(activated(int)), SLOT(on_selchange_file_type())},
      {device_combo(), SIGNAL(activated(int)), SLOT(on_selchange_device())},
      {mode_combo(), SIGNAL(activated(int)), SLOT(on_selchange_data_width())},
      {tree, SIGNAL(clicked(const QModelIndex&)), SLOT(on_selchange_file_tree())},
      {filename_edit(), SIGNAL(editingFinished()), SLOT(on_kill_focus_filename())},
      {cvp, SIGNAL(clicked()), SLOT(on_click_cvp())},
      {filename_edit(), SIGNAL(textChanged(const QString&)), SLOT(on_text_change_filename_edit())},
      {cvp, SIGNAL(stateChanged(int)), SLOT(on_state_change_cvp())},
  };
  // disconnect returns true when it removed something, which proves the connection was there. The
  // loop strips the window of these connections, so nothing after it can rely on a click having an
  // effect.
  for (const auto& c : wiring) {
    ASSERT_NE(c.sender, nullptr) << c.slot;
    // A connection that exists can be taken away once.
    EXPECT_TRUE(QObject::disconnect(c.sender, c.signal, w, c.slot)) << c.slot;
  }
  // Nothing wires the RPD slot or the public update slot, which does nothing.
  EXPECT_TRUE(QMetaObject::invokeMethod(w, "update"));
  // Null for the signal and for the slot stands for any, so false means that no connection at all
  // runs from this box to the window.
  EXPECT_FALSE(QObject::disconnect(qobject_cast<QCheckBox*>(cell(6, 1)), nullptr, w, nullptr));
}

TEST_F(CpfqWindowTest, HelpButtonTakesTheHelpShortcutInTheSuitesMainProgram) {
  // Set before make_window because the shortcut is checked straight after construction. The second
  // flag is true in both halves, so the difference comes from the first.
  gen_set_process_facts(false, true);
  make_window();
  EXPECT_TRUE(button("Help")->shortcut().isEmpty());
  gen_set_process_facts(true, true);
  make_window();
  EXPECT_EQ(button("Help")->shortcut(), QKeySequence(QKeySequence::HelpContents));
  // Puts both flags back to false, since they belong to the process and not to this window.
  gen_set_process_facts(false, false);
}

TEST_F(CpfqWindowTest, ConstructionSetsOptionsAndTheEncryptionLevelFromATemporarySetup) {
  // The level is 1 while the window is built and 2 by the time it is asked. An answer of 1 shows
  // that the window keeps the level found at construction and does not query it again.
  pgmio_stub_set_aes_support_level(1);
  // A value other than 0 is stored first, so that reading 0 afterwards shows construction reset
  // the entry and not that it was unset.
  cfg_set_user_ini_int_value(87, 5);
  CPFQ_FRAME_WND* w = make_window();
  pgmio_stub_set_aes_support_level(2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->get_aes_support_level(), 1);
  EXPECT_EQ(cfg_get_user_ini_int_value(87), 0);
  const CPFQ_CDO_OPTIONS& o = w->get_cdo_options();
  EXPECT_EQ(o.device_id, 518u);
  EXPECT_EQ(o.user_code, "FFFFFFFF");
  EXPECT_EQ(o.auto_increment_user_code, 1);
  EXPECT_EQ(o.resources, 0);
  EXPECT_EQ(o.compression, 0);
  EXPECT_EQ(o.low_voltage, 1);
  EXPECT_EQ(o.clock_source, "Internal");
  EXPECT_EQ(o.frequency, "10 MHz");
  EXPECT_EQ(o.divide_factor, "1.0");
  EXPECT_EQ(o.count, 1);
  // The trailing blank is part of the expected name; the comparison is exact.
  EXPECT_EQ(w->get_area_name(9), "Bit ");
  EXPECT_EQ(w->get_area_name(21), "NAND Flash Reserved Block");
  EXPECT_EQ(w->get_addressing_name(0), "Absolute addressing");
  EXPECT_EQ(w->get_addressing_name(3), "");
}

TEST_F(CpfqWindowTest, WithoutItsTclPackageTheExportPostsAnErrorAndReturnsNull) {
  // A new interpreter has not loaded the package yet, so construction has to load it. Renaming
  // Tcl's load command to the empty name deletes it, which makes that fail.
  atcl_delete_interpreter();
  atcl_create_interpreter();
  // The package registers itself when the interpreter loads it: here it
  // cannot be loaded.
  ASSERT_EQ(atcl_eval("rename load {}"), TCL_OK);
  MSG_CAPTURE capture;
  EXPECT_EQ(make_window(), nullptr);
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].kind, MSG_KIND_ERROR);
  // The posted text is the failed condition spelled out as source, so rewriting that expression in
  // the window code changes the message and this test.
  EXPECT_EQ(capture.posted()[0].text, "::atcl_package_require(::atcl_get_interpreter(), \"cpfq\") == TCL_OK");

  atcl_delete_interpreter();  // and without any interpreter
  EXPECT_EQ(make_window(), nullptr);
  // The same capture is still recording, so a total of 2 means one more message for the second
  // attempt.
  EXPECT_EQ(capture.posted().size(), 2u);
}

TEST_F(CpfqWindowTest, OutputPathIsAbsoluteWithoutAProjectAndRelativeWithOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The canonical path has symbolic links resolved, as the system reports the current directory.
  // Without this the string comparisons below could fail where the temporary directory is reached
  // through a link.
  const std::string project = QDir(dir.path()).canonicalPath().toStdString();
  const std::string sub = project + "/designs";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(sub)));
  // The current directory belongs to the whole process, so it is saved here and restored at the
  // end, before the temporary directory is removed.
  char previous[4096];
  ASSERT_TRUE(FIO_FILE_SYSTEM::get_current_directory(previous, sizeof previous));
  ASSERT_TRUE(FIO_FILE_SYSTEM::set_current_directory(sub.c_str()));

  CPFQ_FRAME_WND* w = make_window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->get_output_path().text(), sub + "/output_file.pof");
  EXPECT_EQ(filename_edit()->text().toStdString(), sub + "/output_file.pof");
  EXPECT_EQ(w->get_setup_file_path().text(), sub + "/output_file.cof");

  ZWI_APP app;
  ZWI_PROJECT open_project(project);
  // The project directory is the parent of the current one. With a project in /p and the current
  // directory /p/designs, the output path /p/designs/output_file.pof is shown as
  // designs/output_file.pof, while the setup file path stays absolute.
  app.set_current_project(&open_project);
  w = make_window();
  EXPECT_EQ(w->get_output_path().text(), "designs/output_file.pof");
  EXPECT_EQ(filename_edit()->text(), "designs/output_file.pof");
  EXPECT_EQ(w->get_setup_file_path().text(), sub + "/output_file.cof");

  // A project without a directory offers nothing to be relative to, so the output path is absolute
  // again, as with no project.
  ZWI_PROJECT no_directory("");
  app.set_current_project(&no_directory);
  w = make_window();
  EXPECT_EQ(w->get_output_path().text(), sub + "/output_file.pof");
  // The fixture's window would outlive the application and project objects, which are local to
  // this test, so it is destroyed while they still exist.
  m_window.reset();
  ASSERT_TRUE(FIO_FILE_SYSTEM::set_current_directory(previous));
}

TEST_F(CpfqWindowTest, CvpBoxIsHiddenOnlyInPropertiesWithoutFront) {
  const struct {
    const char* in_properties;
    const char* in_front;
    bool hidden;
  } cases[] = {
      {nullptr, nullptr, false}, {"on", "off", true}, {"on", "on", false}, {"off", "on", false}, {"off", "off", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.in_properties ? c.in_properties : "-") << "/"
                                    << (c.in_front ? c.in_front : "-"));
    // Clears what the previous case stored, so that a null entry really means an unset switch.
    // With neither switch set the box is shown.
    cfg_reset_all();
    if (c.in_properties != nullptr) cfg_set_value("PGM_CPF_CVP_IN_PROPERTIES", c.in_properties);
    if (c.in_front != nullptr) cfg_set_value("PGM_CPF_CVP_IN_FRONT", c.in_front);
    make_window();
    // isHidden tells whether the box itself was hidden. isVisible would be false in all cases,
    // because the window has not been shown.
    EXPECT_EQ(cell(5, 1)->isHidden(), c.hidden);
  }
}

TEST_F(CpfqWindowTest, AdvancedButtonFollowsItsSwitch) {
  make_window();
  EXPECT_FALSE(button("Advanced...")->isHidden());
  // The first window was built with the switch unset, which leaves the button shown. The changed
  // switch is checked on a newly built window.
  cfg_set_value("CPFQ_ENABLE_CPF_ADVANCED_OPTIONS", "off");
  make_window();
  EXPECT_TRUE(button("Advanced...")->isHidden());
}

TEST_F(CpfqWindowTest, MenusAreReducedAndToolbarsAndStatusDisplayRemoved) {
  ZWI_FRAME_INFO main_info;
  ZWI_FRAME_WND main_frame(&main_info, ZWI_FW_STATE_ATTACHED);
  // Registered before the window is built, because the menus it keeps depend on the kind of main
  // frame. The frame is a local object, so the registration is cleared before the test returns.
  zwi_set_main_frame_wnd(&main_frame);
  CPFQ_FRAME_WND* w = make_window();
  ZWI_MENU_RECORD* menus = w->get_menu_record();
  // Removed menus are hidden and still belong to the menu bar, so visible ones have to be picked
  // out.
  QStringList visible;
  for (QAction* a : w->menuBar()->actions())
    if (a->isVisible()) visible << a->text();
  EXPECT_EQ(visible, QStringList({"&File", "&Window", "&Help"}));
  EXPECT_FALSE(menus->action(ZWI_ACTION_FILE_NEW)->isVisible());
  EXPECT_FALSE(menus->action(ZWI_ACTION_FILE_NEW)->isEnabled());
  EXPECT_TRUE(menus->action(ZWI_ACTION_FILE_CLOSE)->isEnabled());
  EXPECT_TRUE(menus->action(ZWI_ACTION_EDIT_COPY)->shortcuts().isEmpty());
  EXPECT_TRUE(menus->action(ZWI_ACTION_EDIT_PASTE)->shortcuts().isEmpty());
  for (const char* name : {ZWI_TOOLBAR_FILE, ZWI_TOOLBAR_STANDARD}) {
    QToolBar* toolbar = w->get_toolbar(name);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(toolbar->isEnabled());
    // NoToolBarArea is what QMainWindow reports for a toolbar that is not in its layout. The
    // toolbar object itself still exists and is disabled.
    EXPECT_EQ(w->toolBarArea(toolbar), Qt::NoToolBarArea);
  }
  EXPECT_FALSE(w->status_display_is_visible());

  // The save action waits for a change.
  EXPECT_FALSE(menus->action(ZWI_ACTION_FILE_SAVE)->isEnabled());
  w->set_window_modified();
  EXPECT_TRUE(w->isWindowModified());
  EXPECT_TRUE(menus->action(ZWI_ACTION_FILE_SAVE)->isEnabled());

  // Outside a suite main window no menu stays.
  main_info.is_xandel_window = false;
  // Shares the info record whose flag has just been cleared, and takes over as main frame before
  // the next window is built.
  ZWI_FRAME_WND other_main(&main_info, ZWI_FW_STATE_ATTACHED);
  zwi_set_main_frame_wnd(&other_main);
  w = make_window();
  for (QAction* a : w->menuBar()->actions()) EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
  // The window goes first, then the registration, and the two local frames are destroyed last.
  m_window.reset();
  zwi_set_main_frame_wnd(nullptr);
}

TEST_F(CpfqWindowTest, AsTheMainWindowItKeepsToolsWithTheConsoleBehindItsSwitch) {
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console);
    cfg_set_value("cpfq_enable_tcl_console", console ? "on" : "off");
    ZWI_FRAME_INFO info;
    // The export is called directly here to pass this record in, and m_window takes ownership of
    // the result. The window is reset within the loop, before the record goes out of scope.
    info.main_window = true;
    m_window.reset(prog_convert_ui_create_frame_wnd(ZWI_FW_STATE_ATTACHED, &info));
    CPFQ_FRAME_WND* w = m_window.get();
    ASSERT_TRUE(w->is_main_window());
    QStringList visible;
    for (QAction* a : w->menuBar()->actions())
      if (a->isVisible()) visible << a->text();
    EXPECT_EQ(visible, QStringList({"&File", "&Tools", "&Window", "&Help"}));
    ZWI_MENU_RECORD* menus = w->get_menu_record();
    // These entries are hidden one by one while the Tools menu stays, since Options, and the
    // console when switched on, are still reached through it.
    for (ZWI_ACTION_ENUM a : {ZWI_ACTION_TOOLS_PROGRAMMER, ZWI_ACTION_TOOLS_CONVERT_FILES,
                              ZWI_ACTION_TOOLS_LICENSE_SETUP, ZWI_ACTION_TOOLS_INSTALL_DEVICES,
                              ZWI_ACTION_TOOLS_CUSTOMIZE})
      EXPECT_FALSE(menus->action(a)->isVisible()) << a;
    EXPECT_TRUE(menus->action(ZWI_ACTION_TOOLS_OPTIONS)->isVisible());
    EXPECT_EQ(menus->action(ZWI_ACTION_TOOLS_TCL_CONSOLE)->isVisible(), console);
    // The scroll area keeps the whole width and two thirds of the height.
    QScrollArea* scroll = qobject_cast<QScrollArea*>(w->centralWidget());
    EXPECT_EQ(scroll->minimumWidth(), scroll->widget()->frameGeometry().width());
    // Multiplied before dividing, in integers: a height of 500 gives 1000 / 3 = 333. Another order
    // of the two steps could round differently.
    EXPECT_EQ(scroll->minimumHeight(), scroll->widget()->frameGeometry().height() * 2 / 3);
    // Rules out a match of 0 with 0 in the comparison above.
    EXPECT_GT(scroll->minimumHeight(), 0);
    m_window.reset();
    // Destroying a main window must also clear its registration; otherwise the next pass would
    // start with a pointer to a deleted frame.
    EXPECT_EQ(zwi_get_main_frame_wnd(), nullptr);
  }
}

TEST_F(CpfqWindowTest, ToolbarCategoriesDependOnTheMainWindow) {
  CPFQ_FRAME_WND* w = make_window();
  EXPECT_TRUE(w->get_toolbar_categories().isEmpty());  // no main window at all

  ZWI_FRAME_INFO info;
  ZWI_FRAME_WND main_frame(&info, ZWI_FW_STATE_ATTACHED);
  zwi_set_main_frame_wnd(&main_frame);
  EXPECT_TRUE(w->get_toolbar_categories().isEmpty());  // main window without an MDI area
  // The same registered frame is used before and after this call, so the MDI area alone accounts
  // for the category that appears.
  main_frame.set_has_mdi_area(true);
  const QMap<QString, QStringList> categories = w->get_toolbar_categories();
  ASSERT_EQ(categories.size(), 1);
  EXPECT_EQ(categories.firstKey(), "Attached/Detached");
  EXPECT_EQ(categories.first(), w->get_toolbar_category("Attached/Detached"));

  zwi_set_main_frame_wnd(w);
  // The qualified call bypasses the override. When the window is itself the main one, it must
  // report the same categories as its base class.
  EXPECT_EQ(w->get_toolbar_categories(), w->ZWI_FRAME_WND::get_toolbar_categories());
  zwi_set_main_frame_wnd(nullptr);
}

TEST_F(CpfqWindowTest, FrameworkOperations) {
  CPFQ_FRAME_WND* w = make_window();
  QStringList filters;
  w->get_file_filters(&filters);
  ASSERT_EQ(filters.size(), 1);
  EXPECT_TRUE(filters[0].startsWith("Programming Files (")) << filters[0].toStdString();
  EXPECT_TRUE(filters[0].contains("*.pof"));
  EXPECT_TRUE(filters[0].contains("*.jic"));
  EXPECT_FALSE(filters[0].contains("*.cof"));
  w->get_file_filters(nullptr);  // tolerated

  NTFQ_MSG note;
  EXPECT_TRUE(w->ntfq_msg_post_notify_project_open(&note, true));
  EXPECT_FALSE(w->ntfq_msg_post_notify_flow_finish(&note, false));

  // The information box comes first; the answer is always false.
  QString title, text;
  // The box blocks inside open_file_dialog, so the timer is set beforehand and fires in the box's
  // own event loop. It reads the texts and accepts the box, which lets the call return.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (auto* m = qobject_cast<QMessageBox*>(box)) {
      title = m->windowTitle();
      text = m->text();
      m->accept();
    }
  });
  EXPECT_FALSE(w->open_file_dialog());
  EXPECT_EQ(title, "Xandel II");
  EXPECT_EQ(text, "not implement yet");
}

TEST_F(CpfqWindowTest, CloseClosesTheWindowAndItsParent) {
  QWidget parent;
  ZWI_FRAME_INFO info;
  // Created directly because this test needs a parent. The parent deletes the window, so it is not
  // handed to m_window. Qt::Window makes it a separate top-level window in spite of the parent.
  auto* w = new CPFQ_FRAME_WND(&info, ZWI_FW_STATE_ATTACHED, &parent, Qt::Window);
  parent.show();
  w->show();
  // m_window is not set in this test, so the button is looked up among the children of this
  // window.
  QPushButton* close_button = nullptr;
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == "Close") close_button = b;
  ASSERT_NE(close_button, nullptr);
  close_button->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(parent.isVisible());
}

// The help stub's record of topics, reached in the loaded library.
int help_topic_count() {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking for the
  // count never loads it. A result of -1 means not loaded, or loaded without the counting
  // function.
  void* handle = dlopen(cpfq_library_file(CPFQ_HELP_LIBRARY).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return -1;
  auto count = reinterpret_cast<int (*)()>(dlsym(handle, "hlpq_stub_topic_count"));
  const int n = count != nullptr ? count() : -1;
  // A successful dlopen adds a reference even with RTLD_NOLOAD. Releasing it keeps this helper
  // from holding the library in memory itself.
  dlclose(handle);
  return n;
}

std::string help_topic(int index) {
  void* handle = dlopen(cpfq_library_file(CPFQ_HELP_LIBRARY).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return "(not loaded)";
  auto topic = reinterpret_cast<const char* (*)(int)>(dlsym(handle, "hlpq_stub_topic"));
  const char* t = topic != nullptr ? topic(index) : nullptr;
  // The text is copied before dlclose, since the pointer may refer to memory of the library. The
  // bracketed results tell a missing library from a missing topic when a comparison fails.
  std::string out = t != nullptr ? t : "(none)";
  dlclose(handle);
  return out;
}

TEST_F(CpfqWindowTest, HelpShowsItsTopicAndKeepsTheLibrary) {
  cpfq_help_set_library_name(CPFQ_HELP_LIBRARY);
  make_window();
  MSG_CAPTURE capture;
  // The record may already hold topics from earlier clicks in this process, so the checks are
  // relative. A library not yet loaded gives -1, taken as 0: the first click then makes the count
  // 1 and its topic has index 0.
  const int before = std::max(help_topic_count(), 0);
  button("Help")->click();
  THR_DRL first = cpfq_help_library();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(help_topic_count(), before + 1);
  EXPECT_EQ(help_topic(before), "Convert Programming Files");
  button("Help")->click();
  // The same handle after a second click shows that the library was kept, while the count shows
  // that the topic was still requested again.
  EXPECT_EQ(cpfq_help_library(), first);
  EXPECT_EQ(help_topic_count(), before + 2);
  EXPECT_TRUE(capture.posted().empty());
}

TEST_F(CpfqWindowTest, AMissingHelpLibraryOrEntryPostsTheLoadersErrorAndTheWindowGoesOn) {
  const struct {
    const char* library;
    const char* in_error;
  } cases[] = {
      {"sys_helpview_missing", "libsys_helpview_missing.so"},  // no such library
      {"prog_convert_ui", "hlpq_dyn_show_context_impl"},       // a library without the entry
  };
  // One window serves both cases, because the library name takes effect at the click and not at
  // construction.
  make_window();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    cpfq_help_set_library_name(c.library);
    // A new capture for each case, so that exactly one message belongs to the one click.
    MSG_CAPTURE capture;
    button("Help")->click();
    ASSERT_EQ(capture.posted().size(), 1u);
    EXPECT_EQ(capture.posted()[0].kind, MSG_KIND_ERROR);
    // Searches for the name alone, as the rest of the text is the dynamic loader's and differs
    // between systems.
    EXPECT_NE(capture.posted()[0].text.find(c.in_error), std::string::npos) << capture.posted()[0].text;
  }
  // Puts the usual name back, because the setting is not tied to the window and would carry over
  // to later tests.
  cpfq_help_set_library_name(CPFQ_HELP_LIBRARY);
  EXPECT_EQ(m_window->windowTitle(), "Convert Programming Files");
}

TEST_F(CpfqWindowTest, HelpLibraryComesFromTheDirectoryOfTheWindowLibrary) {
  // A name ending in .dll is turned into the platform's form: the suffix is dropped, lib goes in
  // front and .so behind. With a build directory /b the result is /b/lib/libdevset_cfgdev_ui.so.
  const std::string file = cpfq_library_file("devset_cfgdev_ui.dll");
  EXPECT_EQ(file, cpfq_library_directory() + "/libdevset_cfgdev_ui.so");
  EXPECT_EQ(cpfq_library_directory(), std::string(SUITE_BINARY_DIR) + "/lib");
}

// Opens and closes the window on the display the test runs on (offscreen
// here, a real X server when run under xvfb-run).
TEST_F(CpfqWindowTest, SmokeOpenAndClose) {
  CPFQ_FRAME_WND* w = make_window(ZWI_FW_STATE_DETACHED);
  ASSERT_NE(w, nullptr);
  w->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  // close() returns true when the window accepted the close event, so a handler that refuses or
  // asks first would fail here.
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
