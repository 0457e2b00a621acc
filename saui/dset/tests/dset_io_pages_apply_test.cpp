// The I/O-standard pages end to end: the Device dialog opened on a project,
// a device chosen, board traces or loads edited in the options sheet, OK in
// the sheet and in the dialog, and the assignments read back from the store.
#include "assign_store_ui.h"
#include "dset_device_dlg.h"
#include "dset_io_page_harness.h"
#include "sys_ui.h"
#include "sys_workspace.h"

namespace dset_io_pages_apply_test {

using namespace dset_io_page_harness;
using dset_page_harness::click;
using dset_page_harness::click_row;
using dset_page_harness::when_modal;

// One value for a variable within a section; in these tests the section is the name of an I/O
// standard.
struct SECTION_VALUE {
  int variable;
  const char* section;
  const char* text;
};

class DSET_IO_PAGES_APPLY_TEST : public DSET_IO_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_IO_PAGE_TEST::SetUp();
    // The application keeps a pointer to the fixture's project, so TearDown detaches it before the
    // members are destroyed.
    m_app.set_current_project(&m_zwi_project);
    m_app.get_prj_ui_mgr()->set_current_revision_name("chip");
    CFGQ_REGISTRY_KEY(2).set_value(CFGQ_SETDQ_ALWAYS_ACCEPT_REC, true);
    // The project starts on a different part from the one run() chooses, so reading back 553 shows
    // whether the device change was stored.
    assign({{305, "Vantor", nullptr}, {553, DSET_FX_V1S40_I7, nullptr}});
  }
  void TearDown() override {
    m_app.set_current_project(nullptr);
    DSET_IO_PAGE_TEST::TearDown();
  }
  void assign_sections(std::initializer_list<SECTION_VALUE> values) {
    // All values go in under a single write lock, released only after the last one is set.
    m_store.write_lock();
    for (const SECTION_VALUE& v : values) setdq_set_acf_value(v.variable, std::string(v.text), &m_store, "", v.section);
    m_store.write_unlock(true);
  }
  // The value of a variable in a section ("" when none).
  std::string section_value(int variable, const char* section) {
    m_store.read_lock();
    const std::string v = setdq_get_acf_value(variable, &m_store, std::string(), "", section);
    m_store.read_unlock();
    return v;
  }
  // Opens the Device dialog, chooses V1S40F484C6, opens the options sheet on
  // `page` and lets `act` edit it; OK in the sheet and in the dialog.
  void run(int page, std::function<void(DSET_SHEET*)> act) {
    MSG_CAPTURE msgs;
    // The edits and checks in `act` run only if the sheet opens. Without this flag, a sheet that
    // never appeared would let them be skipped silently.
    bool sheet_shown = false;
    // Each handler is registered before the call that opens its dialog, because a modal dialog
    // holds up its caller until it closes. The sheet's handler is therefore set inside the
    // dialog's, ahead of the click on the options button.
    when_modal<DSET_DEVICE_DLG>([&](DSET_DEVICE_DLG* d) {
      click_row(child<QTableView>(d, "m_device_list"), DSET_FX_V1S40);
      when_modal<DSET_SHEET>([&](DSET_SHEET* sheet) {
        sheet_shown = true;
        sheet->set_current_page(page);
        QApplication::processEvents();
        act(sheet);
        QPushButton* ok = child<QPushButton>(sheet, "m_ok_button");
        if (ok != nullptr) ok->click();
        // If OK left the sheet open, reject it so that its modal loop ends and the test can go on
        // to fail instead of hanging.
        if (sheet->isVisible()) sheet->reject();
      });
      click(child<QPushButton>(d, "m_options_button"));
      click(child<QPushButton>(d, "m_ok_button"));
      if (d->isVisible()) d->reject();
    });
    dset_dyn_device_dlg(nullptr, 0);
    EXPECT_TRUE(sheet_shown);
    for (const MSG_CAPTURE::ENTRY& e : msgs.prompted()) ADD_FAILURE() << "prompt " << e.id << " " << e.text;
  }

  ZWI_APP m_app;
  // Built from the base fixture's m_project, which as a base class member already exists here.
  ZWI_PROJECT m_zwi_project{m_project.path().toStdString()};
};

TEST_F(DSET_IO_PAGES_APPLY_TEST, BoardTraceEditsReachTheStore) {
  // On makes the board-trace page apply and the loads page not. The 688 value below is there to
  // show that OK leaves the other page's assignments alone.
  assign({{1503, "On", nullptr}});
  assign_sections({{1510, "LVTTL", "1.5IN"},
                   {1511, "LVTTL", "3 nh"},
                   {1514, "SSTL-2 Class I", "3 pf"},
                   {688, "LVTTL", "12"}});
  run(6, [](DSET_SHEET* sheet) {
    AFCQ_TREE_PAGE* page = sheet->get_page(6);
    auto* view = child<QTableView>(page, "m_table_view");
    auto* standards = child<QComboBox>(page, "m_io_cbox");
    EXPECT_EQ(standards->currentText(), "LVTTL");
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), "1.5in");
    click(child<QPushButton>(page, "m_reset"));
    type_value(view, "Near-end trace capacitance", "2.5 pf");
    // The 2.5 pf typed for LVTTL has to outlast this switch, as OK is pressed only after the
    // second standard has been edited.
    choose(standards, "SSTL-2 Class I");
    type_value(view, "Near-end trace length", "1.5 in");
  });
  EXPECT_EQ(value(553), DSET_FX_V1S40);
  EXPECT_EQ(section_value(1510, "LVTTL"), "") << "reset: removed";
  EXPECT_EQ(section_value(1511, "LVTTL"), "") << "reset: removed";
  EXPECT_EQ(section_value(1512, "LVTTL"), "2.5 pf");
  EXPECT_EQ(section_value(1510, "SSTL-2 Class I"), "1.5 in");
  EXPECT_EQ(section_value(1514, "SSTL-2 Class I"), "3 pf") << "kept as loaded";
  EXPECT_EQ(section_value(688, "LVTTL"), "12") << "the loads page did not apply and stored nothing";
}

TEST_F(DSET_IO_PAGES_APPLY_TEST, LoadEditsReachTheStore) {
  // The reverse of the test above: with Off the loads page applies, and the 1510 value must come
  // through untouched.
  assign({{1503, "Off", nullptr}});
  assign_sections({{688, "LVTTL", "10"}, {688, "LVDS", "3"}, {688, "SSTL-2 Class I", "9"}, {1510, "LVTTL", "1.5IN"}});
  run(5, [](DSET_SHEET* sheet) {
    AFCQ_TREE_PAGE* page = sheet->get_page(5);
    auto* view = child<QTableView>(page, "m_table_view");
    // This checks row order as well as values: the three standards with a load come first, then
    // the four without.
    EXPECT_EQ(cells(view), "SSTL-2 Class I=9,LVTTL=10,LVDS=3,LVCMOS=,HSTL-12=,1.8 V=,Mini-LVDS=");
    click(child<QPushButton>(page, "m_reset"));
    type_value(view, "LVCMOS", "15");
  });
  EXPECT_EQ(section_value(688, "LVTTL"), "10") << "its default is the assigned value";
  EXPECT_EQ(section_value(688, "SSTL-2 Class I"), "") << "reset: removed";
  EXPECT_EQ(section_value(688, "LVDS"), "") << "reset: removed";
  EXPECT_EQ(section_value(688, "LVCMOS"), "15");
  EXPECT_EQ(section_value(1510, "LVTTL"), "1.5IN") << "the board-trace page did not apply and stored nothing";
}

}  // namespace dset_io_pages_apply_test
