// The input-file tree: default trees of the type rows, rows and records,
// column texts, the order of the top-level areas and clearing.
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollArea>

#include <functional>
#include <vector>

#include "afcq_layout_check.h"
#include "cpfq_window_fixture.h"

namespace cpfq_tree_test {

using TI = CPFQ_FRAME_WND::TREE_ITEM;

// An enhanced configuration device as the enhanced default, a serial
// configuration device and a flash memory.
const CPFQ_TEST_DEVICE kTreeDevices[] = {
    {"KFDS16A", 96, 10, 18, false, true, false},
    {"KFDS64", 111, 10, 18, false, true, false},
    {"CFI_1Gx", 281, 33, 0, false, true, false},
    {"KFDE16", 518, 54, 18, false, true, true},
};

// Fixture shared by the tests of both namespaces below. It adds no state of its own, only a way to
// get a window whose device list holds kTreeDevices.
class CpfqTreeTest : public CpfqWindowTest {
 protected:
  // Registers the devices first and makes the window afterwards, so that they are known when the
  // window sets up its device and mode lists. Tests that need further devices add them before
  // calling this.
  CPFQ_FRAME_WND* make_tree_window() {
    add_devices(kTreeDevices, sizeof kTreeDevices / sizeof kTreeDevices[0]);
    return make_window();
  }
};

// Walks one window through all type rows and compares the whole top level of the tree, the buttons
// and the counters. The window is not made anew for each row, so the order of the cases is part of
// the test: each row starts from the state the previous one left behind.
TEST_F(CpfqTreeTest, EveryTypeRowStartsWithItsDefaultTree) {
  CPFQ_FRAME_WND* w = make_tree_window();
  const struct {
    int row;
    QList<QStringList> rows;
    bool add_buttons;  // Add Hex Data and Add Sof Page
    bool hex_allowed;
    // POF Data areas count as pages too: row 4 has one POF and one SOF area and expects 2. MSF and
    // PMSF areas add nothing, so row 8 gives 1 and row 9 gives 0.
    int sof_pages;
  } cases[] = {
      {0, {{"SOF Data", "Page_0", ""}}, false, false, 1},
      {1, {{"Options", "", "0x00010000"}, {"SOF Data", "Page_0", "<auto>"}}, true, true, 1},
      {2, {{"SOF Data", "Page_0", ""}}, false, false, 1},
      {3, {{"SOF Data", "Page_0", ""}}, false, false, 1},
      {4, {{"POF Data", "Page_0", ""}, {"SOF Data", "Page_1", ""}}, false, false, 2},
      {5, {{"POF Data", "Page_0", ""}, {"SOF Data", "Page_1", ""}}, false, false, 2},
      {6, {{"POF Data", "Page_0", ""}}, false, false, 1},
      {7, {{"Flash Loader", "", ""}, {"SOF Data", "Page_0", "<auto>"}}, true, true, 1},
      // The PMSF output writes no properties texts.
      {8, {{"MSF Data", "", ""}, {"SOF Data", "", ""}}, false, false, 1},
      {9, {{"PMSF Data", "", ""}}, false, false, 0},
      {10, {{"MSF Data", "", ""}}, false, false, 0},
      {11, {{"PMSF Data", "", ""}}, false, false, 0},
      {12, {{"SOF Data", "Page_0", ""}}, false, false, 1},
      {13, {{"POF Data", "Page_0", ""}}, false, false, 1},
  };
  // Down the rows from the constructed window (row 1): the device
  // remembered from construction is the enhanced one in every row before 7.
  {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "type row " << c.row);
      choose(type_combo(), c.row);
      // Stops the test if the row was not taken, since the checks below would then compare the
      // tree of another type.
      ASSERT_EQ(type_combo()->currentIndex(), c.row);
      EXPECT_EQ(top_rows(), c.rows);
      EXPECT_EQ(button("Add He&x Data")->isEnabled(), c.add_buttons);
      EXPECT_EQ(button("Add &Sof Page")->isEnabled(), c.add_buttons);
      EXPECT_EQ(w->get_hex_allowed(), c.hex_allowed);
      EXPECT_EQ(w->get_sof_page_count(), c.sof_pages);
      for (const char* text : {"Add &File...", "Remove", "Up", "Down", "Propert&ies"})
        EXPECT_FALSE(button(text)->isEnabled()) << text;
      EXPECT_TRUE(button("&Generate")->isEnabled());
      // Records: column 0 owns the record of the row, with the kind of the area.
      const QModelIndex first = w->get_file_model()->index(0, 0);
      // The record of an area carries the area's name as its path, which is why a file name is
      // compared with the text of column 0.
      EXPECT_EQ(w->get_item_data(first)->path.file_name(), c.rows[0][0].toStdString());
      // Pointers are compared here: asking through column 2 must lead to the very same record as
      // column 0, not to an equal copy.
      EXPECT_EQ(w->get_item_data(w->get_file_model()->index(0, 2)), w->get_item_data(first));
    }
  }
}

TEST_F(CpfqTreeTest, AFlashMemoryStartsWithOptionsAtTheOptionBitsAddress) {
  CPFQ_FRAME_WND* w = make_tree_window();
  choose(device_combo(), "CFI_1Gb");
  EXPECT_EQ(top_rows(), (QList<QStringList>{{"Options", "", "0x00000000"}, {"SOF Data", "Page_0", "<auto>"}}));
  w->set_options_address(0x00200000u, true);
  EXPECT_EQ(top_rows()[0], (QStringList{"Options", "", "0x00200000"}));
  // The address has to arrive in two places, the text of the row and the record behind it.
  // Checking the text alone would miss a record left at the old value.
  EXPECT_EQ(w->get_item_data(w->get_file_model()->index(0, 0))->start_address, 0x00200000u);
  // No reserved block in this tree: setting its address does nothing.
  w->set_reserved_block_address(0x1000u, true);
  EXPECT_EQ(top_rows().size(), 2);
}

// Covers the size and start of the reserved block first as plain calculations, then as they appear
// in the tree when the device changes from 1 Gb down to 256 Mb and up again to 512 Mb.
TEST_F(CpfqTreeTest, NandDevicesGetTheirReservedBlockAndASmallerOneRebuilds) {
  CPFQ_FRAME_WND* w = make_tree_window();
  const struct {
    std::uint32_t size, reserved_size, start;
  } sizes[] = {{33554432u, 0xC0000u, 0x1F40000u}, {67108864u, 0x160000u, 0x3EA0000u},
               {134217728u, 0x2A0000u, 0x7D60000u}};
  // The block lies at the very end of the device, so start plus reserved size equals the device
  // size. For 33554432 bytes (0x2000000) that is 0x2000000 - 0xC0000 = 0x1F40000.
  for (const auto& s : sizes) {
    EXPECT_EQ(CPFQ_FRAME_WND::nand_reserved_size(s.size), s.reserved_size) << s.size;
    EXPECT_EQ(CPFQ_FRAME_WND::nand_reserved_start(s.size), s.start) << s.size;
  }
  {
    MSG_CAPTURE capture;
    // A size of zero has no reserved block and must end in an internal error instead of returning
    // a number.
    EXPECT_THROW(CPFQ_FRAME_WND::nand_reserved_size(0), MSG_INTERNAL_ERROR_EXCEPTION);
  }

  choose(device_combo(), "NAND_1Gb");
  EXPECT_EQ(top_rows(), (QList<QStringList>{{"Options", "", "0x00000000"},
                                            {"NAND Flash Reserved Block", "", "0x07D60000"},
                                            {"SOF Data", "Page_0", "<auto>"}}));
  // Same family, same NAND flag, but the stored start lies beyond the smaller device.
  choose(device_combo(), "NAND_256Mb");
  // The 1 Gb tree stored 0x7D60000, but 256 Mb end at 0x2000000, so the block is placed anew at
  // 0x1F40000.
  EXPECT_EQ(top_rows()[1], (QStringList{"NAND Flash Reserved Block", "", "0x01F40000"}));
  EXPECT_EQ(w->get_nand_reserved_start(), 0x1F40000u);
  // A larger NAND keeps the tree and its start.
  w->set_options_address(0x100u, false);
  choose(device_combo(), "NAND_512Mb");
  // The options address set just before serves as a marker: it is still there only if the tree was
  // not built anew.
  EXPECT_EQ(top_rows()[0][2], "0x00000100");
  // A fresh 512 Mb tree would put the block at 0x3EA0000. Seeing the 256 Mb value shows that a
  // start which still fits is left alone.
  EXPECT_EQ(top_rows()[1][2], "0x01F40000");
}

// The second argument of get_page_name decides between the stored name and the flags: false
// prefers a name already stored, true derives it from the flags again.
TEST_F(CpfqTreeTest, PageNamesFollowThePageFlagsUntilStored) {
  CPFQ_FRAME_WND* w = make_tree_window();
  // The fourth argument is a bit mask with one bit per page: 0x09 has bits 0 and 3 set and gives
  // "Page_0_3". These two items live on the stack and are never put into the tree.
  TI page(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), QString(), 0x09u, 3);
  EXPECT_EQ(w->get_page_name(&page, false), "Page_0_3");
  TI all(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), QString(), 0xFFu, 3);
  EXPECT_EQ(w->get_page_name(&all, false), "Page_0_1_2_3_4_5_6_7");

  // Once the row is added its name is stored and stays when the flags change.
  TI* stored = new TI(CPFQ_FRAME_WND::SOF_DATA_TT, FIO_PATH("SOF Data"), QString(), 0x09u, 3);
  // Adding the row is what stores the name. The record stays reachable through the pointer, so the
  // flags can be changed behind the row's back afterwards.
  w->add_tree_item(0, 0, stored, true);
  EXPECT_EQ(top_rows()[0][1], "Page_0_3");
  stored->pages[3] = false;
  stored->pages[5] = true;
  EXPECT_EQ(w->get_page_name(stored, false), "Page_0_3");
  // With page 3 cleared and page 5 set the flags now stand for pages 0 and 5, and true makes the
  // call read them in place of the stored "Page_0_3".
  EXPECT_EQ(w->get_page_name(stored, true), "Page_0_5");
}

// Checks first the refusals, which must leave the tree as it was, and then where a level 2 row
// lands. Level 3 is refused and level 2 accepted, so three levels, 0 to 2, are the limit.
TEST_F(CpfqTreeTest, AddTreeItemRefusesBadRowsAndLevels) {
  CPFQ_FRAME_WND* w = make_tree_window();
  const int rows_before = w->get_file_model()->rowCount();
  MSG_CAPTURE capture;
  const struct {
    int row, level;
    bool null_item;
    const char* condition;
  } cases[] = {
      {0, 0, true, "item != NULL"},
      {-1, 0, false, "row_index > -1"},
      {0, 3, false, "(level > -1) && (level < CPFQ_COF_MAX_LEVEL)"},
      {0, -1, false, "(level > -1) && (level < CPFQ_COF_MAX_LEVEL)"},
  };
  // Each case breaks a single precondition and keeps the other arguments valid, so the condition
  // reported shows which check fired.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // The item stays owned here because the call is expected to throw before taking it. Items of
    // successful calls are passed as raw pointers and not deleted by the tests.
    std::unique_ptr<TI> item(c.null_item ? nullptr : new TI);
    try {
      w->add_tree_item(c.row, c.level, item.get(), false);
      ADD_FAILURE() << "no internal error";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      // The text of the condition is compared as well as the type, since an internal error raised
      // by some other check would otherwise pass unnoticed. Rewording a condition in the code
      // therefore breaks this test.
      EXPECT_EQ(e.condition, c.condition);
      EXPECT_EQ(e.module, "CPFQ");
    }
  }
  try {
    w->add_data_area(-1, 0, CPFQ_FRAME_WND::HEX_DATA_TT, 0);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "row > -1");
  }
  EXPECT_THROW(w->get_item_data(QModelIndex()), MSG_INTERNAL_ERROR_EXCEPTION);
  // None of the refused calls may leave a half-added row behind.
  EXPECT_EQ(w->get_file_model()->rowCount(), rows_before);

  // Level 2 below an area without children lands directly under the area;
  // with children it goes under the last child.
  const int sof_row = rows_before - 1;
  TI* lane = new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("/work/designs/a.sof"), "KFX10", 1u, 3);
  // The result is the row after the one given, not the position of the new child. The sorting test
  // relies on this to add areas one below the other.
  EXPECT_EQ(w->add_tree_item(sof_row, 2, lane, false), sof_row + 1);
  const QModelIndex area = w->get_file_model()->index(sof_row, 0);
  EXPECT_EQ(child_names(area), QStringList{"a.sof"});
  EXPECT_EQ(w->get_file_model()->index(0, 1, area).data().toString(), "KFX10");
  // Same row and level as for a.sof, but the area now has a child, so b.sof ends up one level
  // deeper, below a.sof.
  w->add_tree_item(sof_row, 2, new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("b.sof"), "", 1u, 3), false);
  EXPECT_EQ(child_names(area), QStringList{"a.sof"});
  EXPECT_EQ(child_names(w->get_file_model()->index(0, 0, area)), QStringList{"b.sof"});
}

// insert_child_row takes its position from the current row of the tree and from the kind of the
// parent. The cases build on each other, so each expected list contains the rows inserted before
// it.
TEST_F(CpfqTreeTest, InsertedChildrenGoWhereTheSelectionSays) {
  CPFQ_FRAME_WND* w = make_tree_window();  // Options, SOF Data
  AFCQ_TREE_MODEL* model = w->get_file_model();
  // Plain model indexes are not adjusted when rows move. They can be kept through this test
  // because children are inserted below the two areas while the areas themselves stay in rows 0
  // and 1.
  const QModelIndex options = model->index(0, 0);
  const QModelIndex sof = model->index(1, 0);
  auto file = [](const char* name) { return new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH(name), "", 1u, 3); };
  w->insert_child_row(sof, file("a.sof"), "a.sof", "");  // empty area: first child
  w->append_child_row(sof, file("b.sof"), "b.sof", "");
  const struct {
    QModelIndex parent;
    int selected_child;  // -1: the parent itself, -2: nothing selected
    const char* name;
    QStringList children;
  } cases[] = {
      {sof, -1, "c.sof", {"c.sof", "a.sof", "b.sof"}},            // area of SOF data selected
      {sof, 1, "d.sof", {"c.sof", "a.sof", "d.sof", "b.sof"}},    // after the selected child
      {sof, -2, "e.sof", {"c.sof", "a.sof", "d.sof", "b.sof", "e.sof"}},
      {options, -1, "o1", {"o1"}},                                // empty: first
      {options, -1, "o2", {"o1", "o2"}},                          // other kinds: at the end
  };
  // For the SOF area the list starts as a, b. With the area selected c goes to the front, with
  // child 1 (a.sof) selected d goes behind it, and without a selection e goes to the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QModelIndex selected;
    if (c.selected_child == -1) selected = c.parent.sibling(c.parent.row(), 1);  // any cell of the row
    if (c.selected_child >= 0) selected = model->index(c.selected_child, 0, c.parent);
    // An invalid index, as left by the -2 case, clears the current row, so nothing remains
    // selected from the case before.
    w->get_file_tree()->setCurrentIndex(selected);
    w->insert_child_row(c.parent, file(c.name), c.name, "");
    EXPECT_EQ(child_names(c.parent), c.children);
    EXPECT_TRUE(w->get_file_tree()->isExpanded(c.parent));
  }
  // Two areas, five files below SOF Data and two rows below Options, which makes 9 for the whole
  // tree.
  EXPECT_EQ(model->get_total_count(nullptr), 2 + 5 + 2);
}

// Each case fills an empty tree in an unsorted order and compares only the start column after
// sorting. Fixed hex areas, those with addressing 0, go to the bottom by descending start, and
// areas with an automatic start stand above them.
TEST_F(CpfqTreeTest, TopRowsSortIntoTheirOrder) {
  CPFQ_FRAME_WND* w = make_tree_window();
  using RowSpec = std::tuple<int, int, std::uint32_t>;  // kind, addressing, start
  const struct {
    const char* name;
    std::vector<RowSpec> rows;
    QStringList order;  // start-address column after sorting
  } cases[] = {
      {"options above sof data above a fixed hex area",
       {{CPFQ_FRAME_WND::SOF_DATA_TT, 3, 0}, {CPFQ_FRAME_WND::OPTIONS_TT, 3, 0x10u},
        {CPFQ_FRAME_WND::HEX_DATA_TT, 0, 0x100000u}},
       {"0x00000010", "<auto>", "0x00100000"}},
      {"fixed areas by descending start",
       {{CPFQ_FRAME_WND::HEX_DATA_TT, 0, 0x1000u}, {CPFQ_FRAME_WND::HEX_DATA_TT, 0, 0x2000u}},
       {"0x00002000", "0x00001000"}},
      {"reserved block and options above the rest, automatic hex above sof data",
       {{CPFQ_FRAME_WND::HEX_DATA_TT, 0, 0x3000u}, {CPFQ_FRAME_WND::SOF_DATA_TT, 3, 0},
        {CPFQ_FRAME_WND::HEX_DATA_TT, 1, 0}, {CPFQ_FRAME_WND::NAND_RESERVED_BLOCK_TT, 3, 0x7000000u},
        {CPFQ_FRAME_WND::OPTIONS_TT, 3, 0x20u}},
       // Options never passes the reserved block.
       {"0x07000000", "0x00000020", "<auto>", "<auto>", "0x00003000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the default tree or the rows of the previous case, so that adding can begin at row 0
    // and the counters start from zero.
    w->clear_file_tree();
    int row = 0;
    for (const RowSpec& spec : c.rows) {
      const int kind = std::get<0>(spec);
      TI* item = new TI(kind, FIO_PATH(w->get_area_name(kind).toStdString()), QString(), 1u, std::get<1>(spec));
      item->start_address = std::get<2>(spec);
      // The returned row is the place for the next area, so the rows enter in the order listed and
      // any change of order comes from sort_top_rows.
      row = w->add_tree_item(row, 0, item, true);
    }
    w->sort_top_rows();
    QStringList starts;
    for (const QStringList& r : top_rows()) starts << r[2];
    EXPECT_EQ(starts, c.order);
  }
  // The automatic hex area shows its addressing name; the hex areas are counted.
  EXPECT_EQ(top_rows()[2], (QStringList{"Hex Data", "Relative addressing", "<auto>"}));
  EXPECT_EQ(top_rows()[4], (QStringList{"Hex Data", "Absolute addressing", "0x00003000"}));
  // Only the last case counts. Had clearing not reset the counter, the three cases would add up to
  // 1 + 2 + 2 = 5 hex areas.
  EXPECT_EQ(w->get_hex_area_count(), 2);
  EXPECT_EQ(w->get_sof_page_count(), 1);
}

// Gives the options address, the box in cell (5, 1) and the counters values that differ from the
// start before clearing, because a reset can only be seen on state that was changed.
TEST_F(CpfqTreeTest, ClearingTheTreeResetsItsState) {
  CPFQ_FRAME_WND* w = make_tree_window();
  choose(device_combo(), "CFI_1Gb");
  w->set_options_address(0x4000u, false);
  QCheckBox* cvp = qobject_cast<QCheckBox*>(cell(5, 1));
  // A disabled box ignores the keyboard, so it is enabled by hand before the space key can check
  // it.
  cvp->setEnabled(true);
  QTest::keyClick(cvp, Qt::Key_Space);
  // Without this the check after clearing could pass on a box that was never checked.
  ASSERT_TRUE(cvp->isChecked());
  w->clear_file_tree();
  EXPECT_FALSE(cvp->isChecked());
  EXPECT_FALSE(cvp->isEnabled());
  EXPECT_EQ(w->get_options_start(), 0u);
  EXPECT_EQ(w->get_file_model()->rowCount(), 0);
  EXPECT_EQ(w->get_sof_page_count(), 0);
  EXPECT_EQ(w->get_hex_area_count(), 0);
  // The next Options area starts at the reset address.
  w->add_options_item(0, false);
  // The start is 0 and not the 0x4000 set earlier, so new areas take the reset value too.
  EXPECT_EQ(top_rows(), (QList<QStringList>{{"Options", "", "0x00000000"}}));
}

}  // namespace cpfq_tree_test

namespace cpfq_change_test {

using cpfq_tree_test::CpfqTreeTest;
using TI = CPFQ_FRAME_WND::TREE_ITEM;

// Follows the controls around the tree through the type rows. The using declaration above brings
// in the same fixture class, as googletest demands for tests sharing one suite name. The order of
// the cases matters: row 7 switches the device to KFDS16A, which then stays for rows 8 to 13 and
// for the final row 1.
TEST_F(CpfqTreeTest, EachTypeRowSetsItsControls) {
  CPFQ_FRAME_WND* w = make_tree_window();
  QCheckBox* map = qobject_cast<QCheckBox*>(cell(4, 1));
  const struct {
    int row;
    bool options, device_on;
    const char* device;
    // The position is an index into the list named by mode_list, so equal positions in different
    // lists need not mean the same mode.
    int mode_list, mode_position;
    bool mode_on, diff_on, map_on, advanced_on, save_on;
    int pr_flag;  // partial-reconfiguration flag set, -1 none
  } cases[] = {
      {0, true, false, "KFDE16", 0, 0, true, false, false, true, true, -1},
      {2, false, false, "KFDE16", 0, 0, true, false, false, true, true, -1},
      {3, false, false, "KFDE16", 0, 0, true, false, false, true, true, -1},
      {4, false, false, "KFDE16", 3, 0, false, true, true, true, true, -1},
      {5, false, false, "KFDE16", 3, 0, false, true, true, true, true, -1},
      {6, false, false, "KFDE16", 2, 0, true, false, false, true, true, -1},
      // Only serial configuration devices: the remembered one is not offered.
      {7, false, true, "KFDS16A", 2, 0, true, false, true, true, true, -1},
      {8, false, false, "KFDS16A", 0, 0, false, false, false, false, false, 0},
      {9, false, false, "KFDS16A", 0, 0, false, false, false, false, false, 1},
      {10, false, false, "KFDS16A", 0, 0, false, false, false, false, false, 2},
      {11, false, false, "KFDS16A", 0, 0, false, false, false, false, false, 3},
      {12, false, false, "KFDS16A", 0, 0, false, false, false, false, true, -1},
      {13, false, false, "KFDS16A", 3, 0, false, false, false, true, true, -1},
      // Back to the Programmer Object File: the remembered serial device rules the tree.
      {1, false, true, "KFDS16A", 2, 0, true, false, true, true, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type row " << c.row);
    choose(type_combo(), c.row);
    EXPECT_EQ(button("&Options...")->isEnabled(), c.options);
    EXPECT_EQ(device_combo()->isEnabled(), c.device_on);
    EXPECT_EQ(device_combo()->currentText(), c.device);
    EXPECT_EQ(w->get_mode_list_type(), c.mode_list);
    EXPECT_EQ(mode_combo()->currentIndex(), c.mode_position);
    EXPECT_EQ(mode_combo()->isEnabled(), c.mode_on);
    EXPECT_EQ(diff_combo()->isEnabled(), c.diff_on);
    EXPECT_EQ(map->isEnabled(), c.map_on);
    // A box that is switched off must also lose its check mark, or a setting the user cannot reach
    // would stay on.
    if (!c.map_on) {
      EXPECT_FALSE(map->isChecked());
    }
    EXPECT_EQ(button("Advanced...")->isEnabled(), c.advanced_on);
    EXPECT_EQ(button("Save Conversion Setup...")->isEnabled(), c.save_on);
    // Looks at all four flags, so a flag left over from the previous row is noticed. Rows 8 to 11
    // set flags 0 to 3, and -1 matches no index, which demands that all are clear.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->get_pr_mode(i), i == c.pr_flag) << i;
    EXPECT_EQ(button("Add &File...")->text(), "Add &File...");
    EXPECT_EQ(w->get_type_row(), c.row);
  }
  // The first test finds an Options area for this same type row. Here the serial device is in
  // force, and its tree has the SOF area alone.
  EXPECT_EQ(top_rows(), (QList<QStringList>{{"SOF Data", "Page_0", "<auto>"}}));
}

TEST_F(CpfqTreeTest, TheOutputFileTakesTheExtensionOfTheType) {
  make_tree_window();
  const struct {
    int row;
    const char* suffix;
  } cases[] = {{0, "output_file.hexout"}, {2, "output_file.rbf"}, {6, "output_file.rpd"}, {7, "output_file.jic"},
               {1, "output_file.pof"}};
  // The window starts in row 1, so that row comes last: its extension is then the result of a real
  // change and not the initial text.
  for (const auto& c : cases) {
    choose(type_combo(), c.row);
    EXPECT_TRUE(filename_edit()->text().endsWith(c.suffix)) << filename_edit()->text().toStdString();
  }
}

// Choosing the current entry again still activates the combo box. Building the default tree in
// response would throw away the user's files, and the child a.sof shows whether that happened.
TEST_F(CpfqTreeTest, ARepeatedActivationChangesNothing) {
  CPFQ_FRAME_WND* w = make_tree_window();
  choose(type_combo(), 0);
  // A row the user added stays when the same type or mode is chosen again.
  w->add_tree_item(0, 1, new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("a.sof"), "KFX10", 1u, 3), false);
  choose(type_combo(), 0);
  choose(mode_combo(), mode_combo()->currentIndex());
  EXPECT_EQ(child_names(w->get_file_model()->index(0, 0)), QStringList{"a.sof"});
}

// One long path through serial, enhanced and flash devices. It checks that the mode can change the
// device and the device can change the offered modes, and when the tree with its files is kept or
// replaced.
TEST_F(CpfqTreeTest, ModesThatBringADeviceShowItWithItsModes) {
  CPFQ_FRAME_WND* w = make_tree_window();
  ASSERT_EQ(device_combo()->currentText(), "KFDE16");
  // Taken before any mode is chosen, to show later that the device list was not narrowed to the
  // serial devices.
  const int all_devices = device_combo()->count();
  const QStringList serial_modes{"Active Serial", "Active Serial x4"};
  const QStringList flash_modes{"1-bit Passive Serial", "Fast Passive Parallel x8", "Fast Passive Parallel x16",
                                "Fast Passive Parallel x32", "Active Parallel"};
  // Active Serial brings the serial default; every device stays listed, so
  // that another one (with its own modes) can be chosen again, and the
  // modes offered are the serial device's.
  choose(mode_combo(), "Active Serial");
  EXPECT_EQ(device_combo()->currentText(), "KFDS16A");
  EXPECT_EQ(device_combo()->count(), all_devices);
  EXPECT_EQ(rows(mode_combo()), serial_modes);
  EXPECT_EQ(top_rows(), (QList<QStringList>{{"SOF Data", "Page_0", "<auto>"}}));
  EXPECT_FALSE(button("&Options...")->isEnabled());
  // A file under the area survives another serial device and the switch
  // to x4.
  w->add_tree_item(0, 1, new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("a.sof"), "KFX10", 1u, 3), false);
  choose(device_combo(), "KFDS64");
  choose(mode_combo(), "Active Serial x4");
  // Active Serial brought KFDS16A only because the enhanced device did not fit. KFDS64 offers x4
  // itself, so the mode leaves the device alone.
  EXPECT_EQ(device_combo()->currentText(), "KFDS64");
  EXPECT_EQ(rows(mode_combo()), serial_modes);
  EXPECT_EQ(child_names(w->get_file_model()->index(0, 0)), QStringList{"a.sof"});
  // The enhanced device chosen again: all its modes, a new tree.
  choose(device_combo(), "KFDE16");
  EXPECT_EQ(mode_combo()->count(), CPFQ_N_MODES);
  EXPECT_EQ(top_rows()[1], (QStringList{"SOF Data", "Page_0", "<auto>"}));
  // The SOF area is now in row 1, below Options, and is empty: a.sof went away with the serial
  // device's tree.
  EXPECT_EQ(child_names(w->get_file_model()->index(1, 0)), QStringList());
  EXPECT_TRUE(button("&Options...")->isEnabled());
  // Active Parallel brings the flash default with the flash modes; back in
  // a passive mode the flash device stays (it offers the mode), with its
  // Options area at the option-bits address.
  choose(mode_combo(), "Active Parallel");
  EXPECT_EQ(device_combo()->currentText(), "CFI_1Gb");
  EXPECT_EQ(rows(mode_combo()), flash_modes);
  EXPECT_EQ(child_names(w->get_file_model()->index(0, 0)),
            (QStringList{"Configuration Master", "High Byte (D[15...8])", "Low Byte (D[7...0])"}));
  for (const char* text : {"Add &File...", "Remove", "Up", "Down", "Propert&ies"})
    EXPECT_FALSE(button(text)->isEnabled()) << text;
  choose(mode_combo(), "1-bit Passive Serial");
  EXPECT_EQ(device_combo()->currentText(), "CFI_1Gb");
  EXPECT_EQ(rows(mode_combo()), flash_modes);
  // The rows of Active Parallel are gone and the flash device has its default tree again.
  EXPECT_EQ(top_rows()[0], (QStringList{"Options", "", "0x00000000"}));
  EXPECT_TRUE(button("&Options...")->isEnabled());
}

// Changes between modes with 8, 2, 4 and no lanes, splitting, resizing and merging in turn. The
// area must stay in place throughout, because its index is fetched once and used after each step.
TEST_F(CpfqTreeTest, LanesSplitAndMergeWithTheirFiles) {
  CPFQ_FRAME_WND* w = make_tree_window();
  const QModelIndex sof = w->get_file_model()->index(1, 0);
  ASSERT_EQ(sof.data().toString(), "SOF Data");
  w->add_tree_item(1, 1, new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("a.sof"), "KFX10", 1u, 3), false);
  w->add_tree_item(1, 1, new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("b.sof"), "KFX20", 1u, 3), false);
  const QStringList eight = {"Bit 0", "Bit 1", "Bit 2", "Bit 3", "Bit 4", "Bit 5", "Bit 6", "Bit 7"};
  const struct {
    const char* mode;
    QStringList lanes;  // children of the area; empty: the files stand under it
  } steps[] = {
      {"8-bit Passive Serial", eight},
      {"2-bit Passive Serial", {"Bit 0", "Bit 1"}},
      {"4-bit Passive Serial", {"Bit 0", "Bit 1", "Bit 2", "Bit 3"}},
      {"1-bit Passive Serial", {}},
      {"2-bit Passive Serial", {"Bit 0", "Bit 1"}},
      {"Fast Passive Parallel x8", {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.mode);
    choose(mode_combo(), s.mode);
    // Without lanes the files must be direct children of the area again, in their old order, and
    // there is no lane left to inspect.
    if (s.lanes.isEmpty()) {
      EXPECT_EQ(child_names(sof), (QStringList{"a.sof", "b.sof"}));
      continue;
    }
    EXPECT_EQ(child_names(sof), s.lanes);
    const QModelIndex lane0 = w->get_file_model()->index(0, 0, sof);
    EXPECT_EQ(w->get_item_data(lane0)->tree_item_type, CPFQ_FRAME_WND::BIT_TT);
    EXPECT_EQ(child_names(lane0), (QStringList{"a.sof", "b.sof"}));
    // On a split the files are not spread over the lanes: all of them go to Bit 0 and the other
    // lanes start empty.
    for (int lane = 1; lane < s.lanes.size(); ++lane)
      EXPECT_EQ(w->get_file_model()->rowCount(w->get_file_model()->index(lane, 0, sof)), 0);
  }
  // The files keep their records.
  EXPECT_EQ(w->get_item_data(w->get_file_model()->index(1, 0, sof))->text, "KFX20");
}

// Three files, two of them for KFX10, show that the message names a device once per file and that
// a file whose device can do it keeps its compression.
TEST_F(CpfqTreeTest, AModeWithoutDecompressionSwitchesItOffWithOneMessage) {
  // FPGA devices of the SOF files: KFX10 decompresses but not in x16,
  // KFX30 also in x16.
  const CPFQ_TEST_DEVICE fpgas[] = {{"KFX10", 7001, 1, 0, false, true, false}, {"KFX30", 7003, 1, 0, false, true, false}};
  add_devices(fpgas, 2);
  // The devices must already be registered for the lookup. The two calls differ in the third flag
  // alone, so any difference between the files comes from it.
  PGM_DEVICE_INDEX::lookup_device("KFX10")->set_decompression(true, true, false, true);
  PGM_DEVICE_INDEX::lookup_device("KFX30")->set_decompression(true, true, true, true);
  CPFQ_FRAME_WND* w = make_tree_window();
  const QModelIndex sof = w->get_file_model()->index(1, 0);
  // Pointers to the records inside the tree, read after the mode changes. This works only as long
  // as those changes keep the records instead of building new ones.
  std::vector<TI*> files;
  for (const char* device : {"KFX10", "KFX30", "KFX10"}) {
    TI* item = new TI(CPFQ_FRAME_WND::SOF_FILE_TT, FIO_PATH("f.sof"), device, 1u, 3);
    item->compression = true;
    w->add_tree_item(1, 1, item, false);
    files.push_back(item);
  }
  // Capturing begins after the files are in place, so the counts below concern the mode changes
  // alone.
  MSG_CAPTURE capture;
  choose(mode_combo(), "Fast Passive Parallel x8");
  EXPECT_TRUE(capture.posted().empty());
  choose(mode_combo(), "Fast Passive Parallel x16");
  // Has to hold before the first message is read below.
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 12315u);
  EXPECT_EQ(capture.posted()[0].text,
            "Decompression feature is not supported in AS and FPP configuration scheme for device(s): KFX10, KFX10. "
            "The decompression feature is disabled automatically");
  EXPECT_EQ(w->get_file_model()->rowCount(sof), 3);
  const bool compression[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    // The files of KFX10 lose both the setting and the permission to set it, while
    // compression_supported stays true: the device can still decompress, just not in this mode.
    EXPECT_EQ(files[i]->compression, compression[i]) << i;
    EXPECT_EQ(files[i]->compression_allowed, compression[i]) << i;
    EXPECT_TRUE(files[i]->compression_supported) << i;
  }
  // Nothing left to switch off: no further message.
  choose(mode_combo(), "Fast Passive Parallel x32");
  choose(mode_combo(), "Fast Passive Parallel x16");
  // Returning to x16 finds the KFX10 files already off and KFX30 able to decompress, so the count
  // stays at 1.
  EXPECT_EQ(capture.posted().size(), 1u);
}

// The box in cell (6, 1) follows the device, as does the default tree: the serial device has no
// Options area, the enhanced one has it at 0x00010000.
TEST_F(CpfqTreeTest, OnlySerialConfigurationDevicesOfferTheRpdBox) {
  make_tree_window();
  QCheckBox* rpd = qobject_cast<QCheckBox*>(cell(6, 1));
  const struct {
    const char* device;
    bool rpd_on;
    QList<QStringList> rows;
  } cases[] = {
      {"KFDS16A", true, {{"SOF Data", "Page_0", "<auto>"}}},
      {"KFDE16", false, {{"Options", "", "0x00010000"}, {"SOF Data", "Page_0", "<auto>"}}},
      {"NONE", false, {{"SOF Data", "Page_0", "<auto>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    const int index = device_combo()->findText(c.device);
    if (index < 0) {
      // "NONE" is not offered for this type.
      EXPECT_STREQ(c.device, "NONE");
      // Skipping is allowed for this one name. If another device were missing from the list, the
      // comparison above would fail, so the loss is not hidden.
      continue;
    }
    choose(device_combo(), index);
    EXPECT_EQ(rpd->isEnabled(), c.rpd_on);
    if (!c.rpd_on) {
      EXPECT_FALSE(rpd->isChecked());
    }
    EXPECT_EQ(top_rows(), c.rows);
  }
}

// Checks the layout and writes a picture for three trees in one window. The setups run one after
// another, so Active Parallel is chosen while the NAND device is still selected.
TEST_F(CpfqTreeTest, ScreenshotsOfTheWindowWithItsTrees) {
  CPFQ_FRAME_WND* w = make_tree_window();
  // As large as the window's contents want to be.
  QScrollArea* scroll = qobject_cast<QScrollArea*>(w->centralWidget());
  ASSERT_NE(scroll, nullptr);
  // Adds the frame of the scroll area on both sides and 4 pixels to spare. With a frame 1 pixel
  // wide this makes 6 pixels in each direction.
  w->resize(scroll->widget()->sizeHint() + QSize(2 * scroll->frameWidth() + 4, 2 * scroll->frameWidth() + 4));
  w->show();
  // Layout and pictures are of use only once the window is really on the screen, so the test ends
  // here if it does not appear.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const struct {
    const char* name;
    std::function<void()> act;
  } setups[] = {
      {"cpfq_window_pof", [] {}},
      {"cpfq_window_nand", [this] { choose(device_combo(), "NAND_1Gb"); }},
      {"cpfq_window_active_parallel", [this] { choose(mode_combo(), "Active Parallel"); }},
  };
  for (const auto& s : setups) {
    SCOPED_TRACE(s.name);
    s.act();
    // Lets pending layout and paint events run, since the change just made may not have reached
    // the widgets yet.
    QApplication::processEvents();
    EXPECT_EQ(afcq_layout_problems(w), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(w, s.name));
  }
  // The tree's header spans the tree.
  QHeaderView* header = w->get_file_tree()->header();
  // The length is the sum of all column widths. A smaller value would leave an empty strip beside
  // the last column, while a larger one is accepted.
  EXPECT_GE(header->length(), header->viewport()->width());
}

}  // namespace cpfq_change_test
