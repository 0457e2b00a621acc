// The modal Device dialog through its export, driven as a user: a device
// row clicked, OK or Cancel, and the Recommendations dialog that follows.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFile>
#include <QLabel>

#include "afcq_layout_check.h"
#include "dset_device_dlg.h"
#include "dset_page_harness.h"
#include "dset_rec_dlg.h"

namespace dset_device_dlg_test {

using namespace dset_page_harness;

class DsetDeviceDlgTest : public DSET_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    // A device change recommends 1100 "On"; 1100 is now "Off".
    ACF_VARIABLE_INFO info;
    info.variable = 1100;
    info.ui_name = "Pin-out checks";
    acf_define_variable(info);
    acf_define_recommendation_rule(553, 1100, "On");
    assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {554, "Off", nullptr}, {1100, "Off", nullptr}});
  }
  // Runs the export; `act` gets the dialog once it is shown.
  void run(std::function<void(DSET_DEVICE_DLG*)> act) {
    bool ran = false;
    when_modal<DSET_DEVICE_DLG>([&](DSET_DEVICE_DLG* d) {
      ran = true;
      act(d);
      if (d->isVisible()) d->reject();
    });
    dset_dyn_device_dlg(nullptr, 0);
    EXPECT_TRUE(ran) << "no dialog";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  static QTableView* rows(DSET_DEVICE_DLG* d) { return child<QTableView>(d, "m_device_list"); }
  void always_accept(bool on) { CFGQ_REGISTRY_KEY(2).set_value(CFGQ_SETDQ_ALWAYS_ACCEPT_REC, on); }
};

TEST_F(DsetDeviceDlgTest, FormAndScreenshot) {
  run([](DSET_DEVICE_DLG* d) {
    EXPECT_EQ(d->objectName(), "device_dlg");
    EXPECT_EQ(d->windowTitle(), "Device");
    for (const char* name : {"m_options_button", "m_migration_button", "m_migration_text"}) {
      QWidget* w = child<QWidget>(d, name);
      EXPECT_TRUE(w->isVisible()) << name;
    }
    EXPECT_EQ(child<QPushButton>(d, "m_cancel_button")->text(), "Cancel");
    EXPECT_EQ(child<QLabel>(d, "m_migration_text")->text(), "0 migration devices selected");
    EXPECT_TRUE(afcq_write_screenshot(d, "dset_device_dlg"));
    const QStringList problems = afcq_layout_problems(d);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  });
}

// Cancel after a device change that dropped the locations writes nothing
// and keeps the revision's location file.
TEST_F(DsetDeviceDlgTest, CancelWritesNothing) {
  assign({{156, "PIN_A1", "top|a1"}});
  const QString revision_file = m_project.filePath("chip.plc");
  {
    QFile f(revision_file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  MSG_CAPTURE msgs;
  msgs.script_answers({6});
  run([](DSET_DEVICE_DLG* d) {
    click_row(rows(d), "K5C50F672C6");
    click(child<QPushButton>(d, "m_cancel_button"));
  });
  ASSERT_EQ(msgs.prompted().size(), 1u) << "the location question";
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(value(553), "K5C20F484C6");
  EXPECT_EQ(value(156, "top|a1"), "PIN_A1");
  EXPECT_TRUE(QFile::exists(revision_file));
}

// OK after a change: the page is applied once, the recommendation for
// what changed is offered, and its OK writes it.
TEST_F(DsetDeviceDlgTest, OkOffersTheRecommendations) {
  std::vector<std::string> offered;
  run([&](DSET_DEVICE_DLG* d) {
    click_row(rows(d), "K5C50F672C6");
    when_modal<DSET_REC_DLG>([&](DSET_REC_DLG* r) {
      QAbstractItemModel* m = r->table_view()->model();
      for (int row = 0; row < m->rowCount(); ++row)
        offered.push_back(m->index(row, 1).data().toString().toStdString() + "=" +
                          m->index(row, 2).data().toString().toStdString());
      click(child<QPushButton>(r, "m_ok_button"));
    });
    click(child<QPushButton>(d, "m_ok_button"));
    EXPECT_EQ(d->changed_variables(), std::vector<ACF_VARIABLE_TYPE_ENUM>{553});
  });
  EXPECT_EQ(offered, std::vector<std::string>{"Pin-out checks=On"});
  EXPECT_EQ(value(553), "K5C50F672C6");
  EXPECT_EQ(value(1100), "On");
  int device_writes = 0;
  for (const std::string& line : writes()) device_writes += line.rfind("global 553 ", 0) == 0;
  EXPECT_EQ(device_writes, 1) << "the export's second apply wrote again";
}

// With the always-accept choice the recommendations are written without a
// dialog; Escape in the Recommendations dialog writes none of them.
TEST_F(DsetDeviceDlgTest, AlwaysAcceptAndEscape) {
  const struct {
    bool always;
    const char* after;
  } cases[] = {{true, "On"}, {false, "Off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.always);
    assign({{553, "K5C20F484C6", nullptr}, {1100, "Off", nullptr}});
    always_accept(c.always);
    bool rec_shown = false;
    run([&](DSET_DEVICE_DLG* d) {
      click_row(rows(d), "K5C50F672C6");
      if (!c.always)
        when_modal<DSET_REC_DLG>([&](DSET_REC_DLG* r) {
          rec_shown = true;
          QTest::keyClick(r, Qt::Key_Escape);
        });
      click(child<QPushButton>(d, "m_ok_button"));
    });
    EXPECT_EQ(rec_shown, !c.always);
    EXPECT_EQ(value(553), "K5C50F672C6");
    EXPECT_EQ(value(1100), c.after);
  }
}

// Every family of the fixture carrying a unified suffix, as a database
// that gives every family one: the project's family is shown with it, the
// table lists the family's devices with the project's device chosen, and
// OK keeps the device.  Activating a family with a suffix lists its
// devices, and OK writes the family's own name.
TEST_F(DsetDeviceDlgTest, FamiliesWithASuffixKeepTheProjectsDevice) {
  always_accept(true);  // a device change's recommendation without its dialog
  std::vector<DEV_FAMILY_ROW> families = DEV_DATABASE::families();
  for (DEV_FAMILY_ROW& f : families) {
    f.unified_suffix = "(ES)";
    DEV_DATABASE::add_family(f);
  }
  const struct {
    const char *family, *part, *rows;
  } cases[] = {
      {"Korvel III", "K3C16F484C6",
       "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),"
       "K3C40U484C7 (Advanced)"},
      {"Pendra II", "P2S60F1020C5", "P2S60F1020C5"},
      {"Korvel V", "K5C05F324C6",
       "K5C05F324C6,K5C20F484C6,K5C20F484C7,K5C20U256C6,K5C50F672C6,K5C50F672C7,K5C90F672C6 (not installed)"},
      {"Sellan II", "S2X10F256C6", "S2X10F256C5,S2X10F256C6"},  // read-only
  };
  const auto no_fallback = [](const MSG_CAPTURE& msgs) {
    for (const auto* list : {&msgs.posted(), &msgs.prompted()})
      for (const auto& e : *list) {
        EXPECT_NE(e.id, 253009u) << "no device found";
        EXPECT_NE(e.id, 253011u) << "family unknown";
      }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    assign({{305, c.family, nullptr}, {553, c.part, nullptr}});
    MSG_CAPTURE msgs;
    run([&](DSET_DEVICE_DLG* d) {
      EXPECT_EQ(child<QComboBox>(d, "m_family_cbox")->currentText().toStdString(), std::string(c.family) + " (ES)");
      EXPECT_EQ(rows_text(rows(d)), c.rows);
      EXPECT_TRUE(child<QRadioButton>(d, "m_specific_radio")->isChecked());
      EXPECT_EQ(rows(d)->currentIndex().data().toString().toStdString(), c.part);
      click(child<QPushButton>(d, "m_ok_button"));
    });
    no_fallback(msgs);
    EXPECT_EQ(value(553), c.part);
    EXPECT_EQ(value(305), c.family);
  }

  assign({{305, "Korvel III", nullptr}, {553, "K3C16F484C6", nullptr}});
  MSG_CAPTURE msgs;
  run([&](DSET_DEVICE_DLG* d) {
    choose(child<QComboBox>(d, "m_family_cbox"), "Pendra II (ES)");
    EXPECT_EQ(rows_text(rows(d)), "P2S60F1020C5");
    click(child<QPushButton>(d, "m_ok_button"));
  });
  no_fallback(msgs);
  EXPECT_EQ(value(553), "P2S60F1020C5");
  EXPECT_EQ(value(305), "Pendra II");
}

// OK without a change writes nothing and gathers nothing.
TEST_F(DsetDeviceDlgTest, OkWithoutChange) {
  run([](DSET_DEVICE_DLG* d) { click(child<QPushButton>(d, "m_ok_button")); });
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(value(1100), "Off");
}

}  // namespace dset_device_dlg_test
