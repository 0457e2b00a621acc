// The Recommendations dialog: what it gathers from the store's
// recommendations, what it offers, and what OK, Escape and the
// always-accept choice write.
#include <QCheckBox>
#include <QLabel>

#include "afcq_layout_check.h"
#include "dset_page_harness.h"
#include "dset_rec_dlg.h"

namespace dset_rec_dlg_test {

using namespace dset_page_harness;

std::string text_of(const DSET_REC_LIST& list) {
  std::string s;
  for (const ACF_MGR_INPUT_PARAMETERS& p : list)
    s += (s.empty() ? "" : " ") + std::to_string(p.get_variable_type()) + "=" + p.get_value_string();
  return s;
}

struct RULE {
  int from;
  int to;
  const char* value;
};

class DsetRecDlgTest : public DSET_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    for (int v : {1000, 1001, 1100, 1200, 602, 1069}) {
      ACF_VARIABLE_INFO info;
      info.variable = v;
      info.ui_name = "Setting " + std::to_string(v);
      acf_define_variable(info);
    }
  }
  void rules(std::initializer_list<RULE> list) {
    for (const RULE& r : list) acf_define_recommendation_rule(r.from, r.to, r.value);
  }
  // A dialog that gathered for the changed variables.
  std::unique_ptr<DSET_REC_DLG> collect(std::vector<ACF_VARIABLE_TYPE_ENUM> changed, bool* offered = nullptr) {
    std::unique_ptr<DSET_REC_DLG> d(new DSET_REC_DLG(nullptr));
    const bool any = d->collect_recommendations(&changed);
    if (offered != nullptr) *offered = any;
    return d;
  }
  bool always_accept_stored(bool* value) {
    QVariant v;
    if (!CFGQ_REGISTRY_KEY(2).get_value(CFGQ_SETDQ_ALWAYS_ACCEPT_REC, &v)) return false;
    *value = v.toBool();
    return true;
  }
};

// The four lists for changed variables 1000 and 1001 (assigned) and the
// recommendations they and their results carry.
TEST_F(DsetRecDlgTest, GatheredLists) {
  const struct {
    const char* name;
    std::vector<RULE> rules;
    std::vector<VALUE> assigned;
    const char* accept;
    const char* conflict;
    const char* duplicate;
    const char* same;
  } cases[] = {
      {"differs", {{1000, 1100, "On"}}, {{1100, "Off", nullptr}}, "1100=On", "", "", ""},
      {"same ignoring case", {{1000, 1100, "On"}}, {{1100, "on", nullptr}}, "", "", "", "1100=On"},
      {"unassigned is dropped", {{1000, 1100, "On"}}, {}, "", "", "", ""},
      {"clash in the first step", {{1000, 1100, "On"}, {1001, 1100, "Off"}}, {{1100, "x", nullptr}}, "",
       "1100=Off 1100=On", "", ""},
      {"repeat", {{1000, 1100, "On"}, {1001, 1100, "ON"}}, {{1100, "x", nullptr}}, "1100=On", "", "1100=ON", ""},
      {"cascade",
       {{1000, 1100, "On"}, {1100, 1200, "Fast"}},
       {{1100, "Off", nullptr}, {1200, "Slow", nullptr}},
       "1100=On 1200=Fast", "", "", ""},
      {"clash in the cascade keeps the earlier one",
       {{1000, 1100, "On"}, {1000, 1200, "A"}, {1100, 1200, "B"}},
       {{1100, "Off", nullptr}, {1200, "x", nullptr}},
       "1100=On 1200=A", "1200=B", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // the variables again, without the rules of the case before
    for (const RULE& r : c.rules) acf_define_recommendation_rule(r.from, r.to, r.value);
    assign({{1000, "1", nullptr}, {1001, "1", nullptr}, {1100, "", nullptr}, {1200, "", nullptr}});
    m_store.write_lock();
    for (const VALUE& v : c.assigned) setdq_set_acf_value(v.variable, std::string(v.text), &m_store);
    m_store.write_unlock(true);
    bool offered = false;
    std::unique_ptr<DSET_REC_DLG> d = collect({1000, 1001}, &offered);
    EXPECT_EQ(text_of(d->accept_list()), c.accept);
    EXPECT_EQ(text_of(d->conflict_list()), c.conflict);
    EXPECT_EQ(text_of(d->duplicate_list()), c.duplicate);
    EXPECT_EQ(text_of(d->same_list()), c.same);
    EXPECT_EQ(offered, *c.accept != '\0');
    EXPECT_FALSE(m_store.is_read_locked());
  }
}

// A recommendation for 602 stands for the family's own reserve-unused-pins
// variable once the project's family is known.
TEST_F(DsetRecDlgTest, ReserveUnusedPinsFollowsTheFamily) {
  acf_set_reserve_all_unused_pins_variable(1069);
  rules({{1000, 602, "As output driving ground"}});
  assign({{1000, "1", nullptr}, {602, "x", nullptr}, {1069, "x", nullptr}});
  EXPECT_EQ(text_of(collect({1000})->accept_list()), "602=As output driving ground");
  assign({{305, "Korvel V", nullptr}});
  EXPECT_EQ(text_of(collect({1000})->accept_list()), "1069=As output driving ground");
}

// Offered rows come checked; an unchecked one stays unwritten; OK stores
// the always-accept choice and commits.  With "show_cd_recs" the other
// lists show as marked rows without check boxes.
TEST_F(DsetRecDlgTest, OkWritesTheCheckedRows) {
  cfg_set_value("show_cd_recs", "on");
  rules({{1000, 1100, "On"}, {1000, 1200, "Fast"}, {1000, 1001, "1"}});
  assign({{1000, "1", nullptr}, {1001, "1", nullptr}, {1100, "Off", nullptr}, {1200, "Slow", nullptr}});
  std::unique_ptr<DSET_REC_DLG> d = collect({1000});
  d->show();
  QApplication::processEvents();
  QTableView* view = d->table_view();
  ASSERT_EQ(view->model()->rowCount(), 3);
  const struct {
    const char* mark;
    const char* setting;
    const char* value;
    bool check_box;
  } rows[] = {
      {"", "Setting 1100", "On", true},
      {"", "Setting 1200", "Fast", true},
      {"S", "Setting 1001", "1", false},
  };
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(view->model()->index(r, 0).data().toString(), rows[r].mark);
    EXPECT_EQ(view->model()->index(r, 1).data().toString(), rows[r].setting);
    EXPECT_EQ(view->model()->index(r, 2).data().toString(), rows[r].value);
    auto* box = qobject_cast<QCheckBox*>(view->indexWidget(view->model()->index(r, 0)));
    EXPECT_EQ(box != nullptr, rows[r].check_box);
    if (box != nullptr) {
      EXPECT_TRUE(box->isChecked());
    }
  }
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Setting");
  EXPECT_TRUE(afcq_write_screenshot(d.get(), "dset_rec_dlg"));
  const QStringList problems = afcq_layout_problems(d.get());
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();

  click(qobject_cast<QCheckBox*>(view->indexWidget(view->model()->index(1, 0))));
  click(child<QCheckBox>(d.get(), "m_always_check"));
  const int commits = m_store.get_commit_count();
  click(child<QPushButton>(d.get(), "m_ok_button"));
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(value(1100), "On");
  EXPECT_EQ(value(1200), "Slow");
  EXPECT_EQ(m_store.get_commit_count(), commits + 1);
  bool always = false;
  ASSERT_TRUE(always_accept_stored(&always));
  EXPECT_TRUE(always);
}

// Escape writes nothing and leaves the always-accept choice unset; a store
// that refuses the lock gets nothing written but the choice is stored.
TEST_F(DsetRecDlgTest, EscapeAndRefusedLock) {
  rules({{1000, 1100, "On"}});
  assign({{1000, "1", nullptr}, {1100, "Off", nullptr}});
  std::unique_ptr<DSET_REC_DLG> d = collect({1000});
  d->show();
  QApplication::processEvents();
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(writes().empty());
  bool always = false;
  EXPECT_FALSE(always_accept_stored(&always));

  d = collect({1000});
  d->show();
  QApplication::processEvents();
  m_store.refuse_locks(false, true);
  MSG_CAPTURE msgs;
  click(child<QPushButton>(d.get(), "m_ok_button"));
  EXPECT_EQ(value(1100), "Off");
  ASSERT_EQ(msgs.posted().size(), 1u);
  EXPECT_EQ(msgs.posted()[0].help_id, "WDSET_SETTINGS_NOT_SAVED");
  EXPECT_TRUE(always_accept_stored(&always));
  EXPECT_FALSE(always);
}

// The row check box sits in a strip 16 or 17 pixels wide in the middle of
// its cell, over the cell's height.
TEST_F(DsetRecDlgTest, CheckBoxStripCentredInTheCell) {
  for (const QRect& cell : {QRect(0, 0, 50, 20), QRect(10, 5, 51, 20), QRect(3, 0, 16, 18)}) {
    SCOPED_TRACE(cell.width());
    const QRect r = DSET_REC_DLG_CHECKBOX_DELEGATE::check_box_rect(cell);
    EXPECT_GE(r.width(), 16);
    EXPECT_LE(r.width(), 17);
    EXPECT_LE(std::abs((r.left() - cell.left()) - (cell.right() - r.right())), 1);
    EXPECT_EQ(r.top(), cell.top());
    EXPECT_EQ(r.bottom(), cell.bottom());
  }
}

}  // namespace dset_rec_dlg_test
