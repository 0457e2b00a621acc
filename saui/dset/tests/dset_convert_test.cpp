// Pin locations on a device change: Twinmatch conversion as the user picks
// another device of the footprint, and locations on pads that the
// migration devices make unusable.
#include "dset_migration.h"
#include "dset_page_harness.h"

namespace dset_convert_test {

using namespace dset_page_harness;

// Pins of K5C20 (22 by 22 balls) with locations.
const char* const kTargets[] = {"top|a1", "top|y20", "top|b1", "top|c5", "top|c3"};

class DsetConvertTest : public DSET_PAGE_TEST {
 protected:
  void project(const char* migration) {
    assign({{305, "Korvel V", nullptr},
            {553, "K5C20F484C6", nullptr},
            {556, migration, nullptr},
            {156, "PIN_A1", "top|a1"},
            {156, "PIN_Y20", "top|y20"},
            {156, "PIN_B1", "top|b1"},
            {156, "PIN_C5", "top|c5"},
            {156, "PIN_C3", "top|c3"}});
  }
  std::string locations() {
    std::string s;
    for (const char* t : kTargets) s += (t == kTargets[0] ? "" : "|") + value(156, t);
    return s;
  }
};

TEST_F(DsetConvertTest, TwinmatchLocationsFollowTheCentredPackage) {
  const struct {
    const char* device;
    std::vector<int> answers;
    const char* after;
    std::vector<std::uint32_t> asked;
  } cases[] = {
      // 22 to 26 balls: two rows and columns in; A1 moves to C3 and the
      // pin that was at C3 to E5, each once.
      {"K5C50F672C6", {6}, "PIN_C3|PIN_AB22|PIN_D3|PIN_E7|PIN_E5", {253004}},
      {"K5C50F672C6", {7}, "PIN_A1|PIN_Y20|PIN_B1|PIN_C5|PIN_C3", {253004}},
      // 22 to 18 (not a migration device: the locations are kept first):
      // the outer balls fall off and lose their locations.
      {"K5C05F324C6", {7, 6}, "|PIN_V18||PIN_A3|PIN_A1", {253002, 253004}},
      // The same pin count: nothing moves (a device of another pin-out
      // first asks about the locations: kept).
      {"K5C20F484C7", {7, 6, 1}, "PIN_A1|PIN_Y20|PIN_B1|PIN_C5|PIN_C3", {253002, 253004, 253005}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.answers.front()));
    project("K5C20F484C6,K5C50F672C6");
    MSG_CAPTURE msgs;
    msgs.script_answers(c.answers);
    DSET_DEVICE* page = open();
    click_row(table(), c.device);
    EXPECT_EQ(page->get_part_name().toStdString(), c.device);
    std::vector<std::uint32_t> asked;
    for (const auto& e : msgs.prompted()) asked.push_back(e.id);
    EXPECT_EQ(asked, c.asked);
    EXPECT_TRUE(page->apply());
    EXPECT_EQ(locations(), c.after);
    m_page.reset();
    assign({{156, "", "top|a1"}, {156, "", "top|y20"}, {156, "", "top|b1"}, {156, "", "top|c5"}, {156, "", "top|c3"}});
  }
}

// Devices picked in the Migration Devices dialog after a device change:
// apply drops the locations on pads that a migration device makes unusable
// and keeps the others.  A set of only the current device drops nothing.
TEST_F(DsetConvertTest, LocationsOnUnusablePadsAreRemoved) {
  const struct {
    const char* pick;
    const char* after;
  } cases[] = {
      {"K5C50F672C6", "PIN_A1 PIN_F8 PIN_Y20"},
      {nullptr, "PIN_A1 PIN_C5 PIN_D6 PIN_E7 PIN_F8 PIN_Y20"},
  };
  const char* const pins[] = {"A1", "C5", "D6", "E7", "F8", "Y20"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pick != nullptr ? c.pick : "none");
    m_store.write_lock();
    for (const char* pin : pins)
      setdq_set_acf_value(156, std::string("PIN_") + pin, &m_store, std::string("top|") + pin);
    m_store.write_unlock(true);
    // A stored migration device that does not fit is kept at load (No).
    assign({{305, "Korvel V", nullptr}, {553, "K5C50F672C6", nullptr}, {556, "K5C50F672C6,K5C20U256C6", nullptr}});
    MSG_CAPTURE msgs;
    // Load: keep the migration devices; the row: keep the locations, do not
    // convert them, select new migration devices.
    msgs.script_answers({7, 7, 7, 6});
    DSET_DEVICE* page = open();
    when_modal<DSET_MIGRATION_DLG>([&](DSET_MIGRATION_DLG* d) {
      if (c.pick != nullptr) double_click_row(child<QTableView>(d, "m_compatible_list"), c.pick);
      click(child<QPushButton>(d, "m_ok_button"));
    });
    click_row(table(), "K5C20F484C6");
    std::vector<std::uint32_t> asked;
    for (const auto& e : msgs.prompted()) asked.push_back(e.id);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{253006, 253002, 253004, 253003}));
    EXPECT_TRUE(page->is_pad_check_requested());
    EXPECT_TRUE(page->apply());
    std::string after;
    for (const char* pin : pins) {
      const std::string v = value(156, (std::string("top|") + pin).c_str());
      if (!v.empty()) after += (after.empty() ? "" : " ") + v;
    }
    EXPECT_EQ(after, c.after);
    m_page.reset();
  }
}

}  // namespace dset_convert_test
