// The Device page's chip data over a store holding pin locations, per-pin
// values and other location assignments: reading once, the quick check,
// device changes with and without removal, storing, and the revision's
// location file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <QDialog>
#include <QEvent>
#include <QLabel>

#include "afcq_test_app.h"
#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_msg.h"
#include "dset_chip.h"
#include "dset_fixture.h"

namespace dset_chip_test {

struct ROW {
  int variable;
  const char* target;
  const char* value;
};

// Pins A1 and B2 with locations, B2 with a 155 and a 701 value, one node
// with only a 701 value, and one location that is no pin.
const ROW kProject[] = {
    {156, "top|a1", "PIN_A1"},      {156, "top|b2", "PIN_B2"},  {155, "top|b2", "Fast"},
    {701, "top|b2", "keep"},        {701, "top|c3", "solo"},    {156, "top|bank", "IOBANK_3"},
    {305, "", "Korvel III"},
};

// Counts the busy boxes shown, with their text.
class BUSY_WATCH : public QObject {
 public:
  BUSY_WATCH() { QApplication::instance()->installEventFilter(this); }
  ~BUSY_WATCH() override { QApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(object);
    if (event->type() == QEvent::Show && dialog != nullptr)
      if (auto* text = dialog->findChild<QLabel*>("m_busy_text")) shown.push_back(text->text().toStdString());
    return false;
  }
  std::vector<std::string> shown;
};

std::string pins_text(const DSET_CHIP& chip) {
  std::string s;
  for (const DSET_PIN* p : chip.pins) {
    s += p->target + "=" + p->location + "/" + p->value_155 + "/" + p->value_701 + " ";
    s += std::string(p->location_changed ? "L" : "-") + (p->value_155_changed ? "S" : "-") +
         (p->value_701_changed ? "V" : "-") + ";";
  }
  return s;
}

// What the store holds for the three pin variables, in its order.
std::string store_text(ACF_MANAGER& store) {
  std::string s;
  store.read_lock();
  for (int variable : {156, 155, 701}) {
    ACF_MGR_INPUT_PARAMETERS q;
    q.set_variable_type(variable);
    std::vector<ACF_ASSIGNMENT*> list;
    store.get_instance_assignment_coll(q, &list);
    for (const ACF_ASSIGNMENT* a : list) s += std::to_string(variable) + ":" + a->get_target() + "=" + a->get_value() + ";";
  }
  store.read_unlock();
  return s;
}

class DsetChipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dset_fixture_load(&m_store);
    char dir[] = "/tmp/dset_chip_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    m_store.set_project(m_dir + "/chip.xpf", "chip_rev");
  }
  void TearDown() override {
    std::remove(revision_file().c_str());
    std::remove((m_dir + "/outside.plc").c_str());
    rmdir(m_dir.c_str());
    dset_fixture_clear();
  }

  void fill(const ROW* rows, std::size_t n) {
    m_store.write_lock();
    for (std::size_t i = 0; i < n; ++i)
      setdq_set_acf_value(rows[i].variable, std::string(rows[i].value), &m_store, rows[i].target);
    m_store.write_unlock(true);
    m_store.clear_log();
  }
  void fill_project() { fill(kProject, sizeof kProject / sizeof kProject[0]); }

  std::string revision_file() const { return m_dir + "/chip_rev.plc"; }
  static void touch(const std::string& path) { std::ofstream(path) << "x"; }
  static bool exists(const std::string& path) { return std::ifstream(path).good(); }

  ACF_MANAGER m_store;
  std::string m_dir;
};

TEST_F(DsetChipTest, ReadsPinsOnceOnFirstNeed) {
  fill_project();
  // The same node as A1, written with a leading bar and in capitals.
  const ROW barred[] = {{701, "|TOP|A1", "bar"}};
  fill(barred, 1);
  DSET_CHIP chip;
  EXPECT_TRUE(m_store.get_log().empty()) << "nothing is read before it is needed";

  BUSY_WATCH busy;
  EXPECT_EQ(chip.get_pin_count(true), 3);
  EXPECT_EQ(busy.shown, std::vector<std::string>{"Please wait while Xandel II reads location assignments..."});
  EXPECT_EQ(chip.get_pin_count(false), 2);
  // A 701 value read onto a location pin counts as changed, a node without
  // location does not.
  EXPECT_EQ(pins_text(chip),
            "top|a1=PIN_A1//bar --V;top|b2=PIN_B2/Fast/keep --V;top|c3=//solo ---;");
  EXPECT_TRUE(chip.has_other_locations);
  EXPECT_TRUE(chip.loaded);
  EXPECT_FALSE(chip.modified);
  EXPECT_EQ(m_store.get_unlocked_reads(), 0);
  EXPECT_FALSE(m_store.is_read_locked()) << "the lock it took is released";

  const std::size_t reads = m_store.get_log().size();
  chip.get_pin_count(true);
  std::vector<std::string> names, locations;
  chip.collect_assigned_pins(&names, &locations);
  EXPECT_EQ(m_store.get_log().size(), reads) << "the store is read once per chip";
  EXPECT_EQ(busy.shown.size(), 1u);
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "B2"}));
  EXPECT_EQ(locations, (std::vector<std::string>{"PIN_A1", "PIN_B2"}));
}

TEST_F(DsetChipTest, ReadLockOfAnotherHolderIsKeptAndRefusedLockReadsNothing) {
  fill_project();
  m_store.read_lock();
  {
    DSET_CHIP chip;
    EXPECT_EQ(chip.get_pin_count(true), 3);
  }
  EXPECT_TRUE(m_store.is_read_locked()) << "a lock the chip did not take stays";
  m_store.read_unlock();

  m_store.refuse_locks(true, true);
  DSET_CHIP chip;
  EXPECT_EQ(chip.get_pin_count(true), 0);
  EXPECT_FALSE(chip.has_location_assignments());
  EXPECT_EQ(m_store.get_unlocked_reads(), 0);
}

// Whether the project counts as having location assignments before its
// pins are read: an "IOC_" location counts only in a family with the new
// device-database support.
TEST_F(DsetChipTest, QuickCheckByFamilySupport) {
  struct {
    const char* family;
    const char* location;
    bool expected;
  } const cases[] = {
      {"Korvel III", "IOC_X1_Y2", true}, {"Tessan", "IOC_X1_Y2", false}, {"Tessan", "PIN_A1", true},
      {"Korvel III", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + (c.location ? c.location : "(none)"));
    dset_fixture_load(&m_store);
    m_store.write_lock();
    m_store.remove_all_assignments_of_type(156);
    setdq_set_acf_value(305, std::string(c.family), &m_store);
    if (c.location != nullptr) setdq_set_acf_value(156, std::string(c.location), &m_store, "top|q");
    m_store.write_unlock(true);
    DSET_CHIP chip;
    EXPECT_EQ(chip.has_location_assignments(), c.expected);
    EXPECT_TRUE(chip.quick_check_done);
    EXPECT_FALSE(chip.loaded) << "the quick check reads no pins";
    // Answered from the cache afterwards, whatever the store holds.
    m_store.write_lock();
    m_store.remove_all_assignments_of_type(156);
    m_store.write_unlock(true);
    EXPECT_EQ(chip.has_location_assignments(), c.expected);
  }
}

// A device change with removal, then storing: within the family only the
// 701 values survive; a family change drops every pin assignment; without
// removal only the device name changes.
TEST_F(DsetChipTest, DeviceChangeThenStore) {
  struct {
    bool remove;
    bool whole_family;
    const char* store_after;
  } const cases[] = {
      {true, false, "701:top|b2=keep;701:top|c3=solo;"},
      {true, true, ""},
      {false, false,
       "156:top|a1=PIN_A1;156:top|b2=PIN_B2;156:top|bank=IOBANK_3;155:top|b2=Fast;701:top|b2=keep;"
       "701:top|c3=solo;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.remove) + std::to_string(c.whole_family));
    dset_fixture_load(&m_store);
    m_store.write_lock();
    for (int v : {155, 156, 701}) m_store.remove_all_assignments_of_type(v);
    m_store.write_unlock(true);
    fill_project();
    DSET_CHIP chip;
    ASSERT_TRUE(chip.has_location_assignments());
    chip.get_pin_count(true);
    chip.set_device("K3C16F484C8", c.remove, c.whole_family);
    EXPECT_EQ(chip.get_device_name(), "K3C16F484C8");
    EXPECT_EQ(chip.modified, c.remove);
    EXPECT_FALSE(chip.has_other_locations && c.remove);
    if (chip.modified) chip.store_location_assignments();
    EXPECT_EQ(store_text(m_store), c.store_after);
    EXPECT_FALSE(m_store.is_write_locked());
  }
}

// A store that refuses the write lock keeps every assignment, and the user
// is told that nothing was saved.
TEST_F(DsetChipTest, RefusedWriteLockWarns) {
  fill_project();
  const std::string before = store_text(m_store);
  DSET_CHIP chip;
  chip.get_pin_count(true);
  chip.set_device("K3C16F484C8", true, false);
  m_store.refuse_locks(false, true);
  MSG_CAPTURE msgs;
  chip.store_location_assignments();
  EXPECT_EQ(store_text(m_store), before);
  ASSERT_EQ(msgs.posted().size(), 1u);
  EXPECT_EQ(msgs.posted()[0].help_id, "WDSET_SETTINGS_NOT_SAVED");
}

TEST_F(DsetChipTest, OtherLocationsAloneScheduleTheirRemoval) {
  const ROW rows[] = {{156, "top|bank", "IOBANK_3"}};
  fill(rows, 1);
  DSET_CHIP chip;
  EXPECT_EQ(chip.get_pin_count(true), 0);
  EXPECT_TRUE(chip.has_location_assignments());
  chip.set_device("K3C16F484C6", true, false);
  EXPECT_TRUE(chip.remove_location_assignments);
  chip.store_location_assignments();
  EXPECT_EQ(store_text(m_store), "");
}

TEST_F(DsetChipTest, ConvertAndRemoveOnePin) {
  fill_project();
  MSG_CAPTURE capture;
  msg_set_debug_level("DSET", 2);
  DSET_CHIP chip;
  chip.convert_pin_location("pin_a1", "PIN_C7");
  chip.remove_pin_location("PIN_B2");
  chip.remove_pin_location("PIN_Z9");
  msg_set_debug_level("DSET", 0);
  EXPECT_TRUE(chip.modified);
  bool warned = false;
  for (const auto& line : capture.debug_lines())
    warned = warned || line.text.find("could not find the right pin to delete") != std::string::npos;
  EXPECT_TRUE(warned);
  chip.store_location_assignments();
  EXPECT_EQ(store_text(m_store),
            "156:top|a1=PIN_C7;156:top|bank=IOBANK_3;155:top|b2=Fast;701:top|b2=keep;701:top|c3=solo;");
}

// The revision's location file goes only when the copy is stored, only
// from the project directory, and never through a revision name that
// leaves it.
TEST_F(DsetChipTest, RevisionLocationFile) {
  touch(revision_file());
  {
    DSET_CHIP chip;
    chip.set_device("K3C16F484C6", true, true);
    EXPECT_TRUE(exists(revision_file())) << "a cancelled change keeps the file";
  }
  {
    DSET_CHIP chip;
    chip.set_device("K3C16F484C6", false, true);
    chip.store_location_assignments();
    EXPECT_TRUE(exists(revision_file())) << "no removal asked";
  }
  {
    DSET_CHIP chip;
    chip.set_device("K3C16F484C6", true, true);
    chip.store_location_assignments();
    EXPECT_FALSE(exists(revision_file()));
  }
  const std::string outside = m_dir + "/outside.plc";
  touch(outside);
  for (const char* revision : {"../outside", "sub/../../outside", ""}) {
    SCOPED_TRACE(revision);
    m_store.set_project(m_dir + "/sub/chip.xpf", revision);
    DSET_CHIP chip;
    chip.set_device("K3C16F484C6", true, true);
    chip.store_location_assignments();
    EXPECT_TRUE(exists(outside));
  }
}

TEST_F(DsetChipTest, StoredFiltersAndUnknownFilterType) {
  DSET_CHIP chip;
  chip.set_stored_filters("FBGA", "484", "Fastest");
  EXPECT_EQ(chip.get_stored_filter(0) + "|" + chip.get_stored_filter(1) + "|" + chip.get_stored_filter(2),
            "FBGA|484|Fastest");
  MSG_CAPTURE capture;
  try {
    chip.get_stored_filter(3);
    ADD_FAILURE() << "type 3 is not a filter";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "Unexpected filter type to be stored.");
    EXPECT_EQ(e.module, "DSET");
  }
  chip.migration_devices = {"K3C16F484C6", "K3C16F484C8"};
  chip.device_name = "K3C16F484C6";
  std::set<std::string> others;
  chip.collect_other_migration_devices(&others);
  EXPECT_EQ(others, (std::set<std::string>{"K3C16F484C8"}));
}

}  // namespace dset_chip_test
