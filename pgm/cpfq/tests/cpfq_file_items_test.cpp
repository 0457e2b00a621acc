// Files that carry a device (MSF, PMSF and the SOF files of the Active
// Parallel byte lanes): looked up through the programming engine and
// joined to the tree with their device.
#include <QTemporaryDir>

#include <fstream>

#include "cpfq_window_fixture.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"

namespace cpfq_file_items_test {

const CPFQ_TEST_DEVICE kItemDevices[] = {
    {"KFX17", 1701, 17, 0, false, true, false},  // a family with partial reconfiguration
    {"KFX1", 101, 1, 0, false, true, false},
    {"CFI_32Mb", 280, 33, 0, false, true, false},
};

class CpfqFileItemsTest : public CpfqWindowTest {
 protected:
  void SetUp() override {
    CpfqWindowTest::SetUp();
    add_devices(kItemDevices, sizeof kItemDevices / sizeof kItemDevices[0]);
    pgmio_stub_clear();
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override {
    pgmio_stub_clear();
    CpfqWindowTest::TearDown();
  }

  // A programming file in the stand-in's text form.
  FIO_PATH file(const char* name, const char* device, std::uint32_t capabilities = 0) {
    PGMIO_TEXT_FILE text;
    text.device = device;
    text.traits.capabilities = capabilities;
    text.data = {0x12, 0x34};
    text.bits = 16;
    const std::string path = m_dir.path().toStdString() + "/" + name;
    EXPECT_TRUE(pgmio_text_file_write(path, text));
    return FIO_PATH(path);
  }
  // Selects a row as the tree's current row.
  void select(const QModelIndex& index) { m_window->get_file_tree()->setCurrentIndex(index); }
  QModelIndex top(int row) const { return m_window->get_file_model()->index(row, 0); }
  QModelIndex below(const QModelIndex& parent, int row) const {
    return m_window->get_file_model()->index(row, 0, parent);
  }
  // Name, properties and kind of the children of a row.
  QStringList children(const QModelIndex& parent) const {
    QStringList out;
    const QStandardItemModel* model = m_window->get_file_model();
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const CPFQ_FRAME_WND::TREE_ITEM* item = m_window->get_item_data(model->index(r, 0, parent));
      out << QString("%1|%2|%3")
                 .arg(model->index(r, 0, parent).data().toString(), model->index(r, 1, parent).data().toString())
                 .arg(item->tree_item_type);
    }
    return out;
  }

  QTemporaryDir m_dir;
};

TEST_F(CpfqFileItemsTest, MaskAndPartialMaskFilesJoinWithTheirDevices) {
  CPFQ_FRAME_WND* w = make_window();
  const FIO_PATH pr_image = file("pr.msf", "KFX17", PGMIO_CAPABILITY_PR_IMAGE);
  const FIO_PATH plain = file("plain.msf", "KFX1", PGMIO_CAPABILITY_PR_IMAGE);
  const FIO_PATH unknown = file("unknown.msf", "KFX99");
  const FIO_PATH pmsf = file("part.pmsf", "KFX17");

  choose(type_combo(), CPFQ_TYPE_MSF);
  select(top(0));
  w->add_msf_input(0, pr_image, nullptr);
  w->add_msf_input(0, unknown, nullptr);  // adds nothing
  w->add_msf_input(0, FIO_PATH(m_dir.path().toStdString() + "/missing.msf"), nullptr);
  select(below(top(0), 0));  // a file of the area: the next one follows it
  w->add_msf_input(0, plain, nullptr);
  EXPECT_EQ(children(top(0)), QStringList({"pr.msf|KFX17|4", "plain.msf|KFX1|4"}));
  const CPFQ_FRAME_WND::TREE_ITEM* first = w->get_item_data(below(top(0), 0));
  EXPECT_TRUE(first->pr_capable);
  EXPECT_TRUE(first->pr_image);
  EXPECT_EQ(first->path.text(), pr_image.text());
  EXPECT_EQ(first->text, "KFX17");
  const CPFQ_FRAME_WND::TREE_ITEM* second = w->get_item_data(below(top(0), 1));
  EXPECT_FALSE(second->pr_capable);
  EXPECT_FALSE(second->pr_image);  // only a device with partial reconfiguration has images
  // Not a PMSF output: the inputs of one are not remembered.
  EXPECT_TRUE(w->get_pr_path(0).empty());

  // For the PMSF output the MSF file is one of its two inputs.
  choose(type_combo(), CPFQ_TYPE_PMSF);
  select(top(0));
  w->add_msf_input(0, pr_image, nullptr);
  EXPECT_EQ(children(top(0)), QStringList({"pr.msf|KFX17|4"}));
  EXPECT_EQ(w->get_pr_path(0).text(), pr_image.text());
  EXPECT_EQ(w->get_pr_text(0), "KFX17");

  choose(type_combo(), CPFQ_TYPE_MERGED_PMSF);
  select(top(0));
  w->add_pmsf_input(0, pmsf, nullptr);
  w->add_pmsf_input(0, unknown, nullptr);
  EXPECT_EQ(children(top(0)), QStringList({"part.pmsf|KFX17|6"}));

  // Each kind of file only with the types that take it.
  MSG_CAPTURE capture;
  PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("KFX17"));
  const struct {
    bool msf;
    const char* condition;
  } refusals[] = {
      {true, "(prog_file_type == PMSF_PFT) || (prog_file_type == MERGE_MSF_PFT)"},
      {false, "(prog_file_type == PRRBF_PFT) || (prog_file_type == MERGE_PMSF_PFT)"},
  };
  choose(type_combo(), CPFQ_TYPE_POF);
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.condition);
    try {
      if (r.msf)
        w->insert_msf_item(0, pr_image, "KFX17", &element);
      else
        w->insert_pmsf_item(0, pmsf, "KFX17", &element);
      ADD_FAILURE() << "inserted";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, r.condition);
    }
  }
}

TEST_F(CpfqFileItemsTest, ByteLaneFilesAreLookedUpAsFastPassiveParallelX8) {
  CPFQ_FRAME_WND* w = make_window();
  choose(device_combo(), "CFI_32Mb");
  choose(mode_combo(), "Active Parallel");
  const QModelIndex sof = top(0);
  ASSERT_EQ(child_names(sof), QStringList({"Configuration Master", "High Byte (D[15...8])", "Low Byte (D[7...0])"}));
  const QModelIndex low_lane = below(sof, 2);
  const FIO_PATH low = file("low.sof", "KFX1");
  const FIO_PATH none = file("none.sof", "KFX99");

  pgmio_stub_clear();
  select(low_lane);
  w->add_byte_lane_input(0, low, nullptr);
  w->add_byte_lane_input(0, none, nullptr);
  EXPECT_EQ(children(low_lane), QStringList({"low.sof|KFX1|10"}));
  EXPECT_EQ(children(below(sof, 1)), QStringList());
  // Both look-ups through the engine with the x8 scheme (6), not that of
  // the Active Parallel mode.
  std::vector<std::string> lookups;
  for (const std::string& call : pgmio_stub_log())
    if (call.rfind("PGM_CHAIN_ELEMENT::create_chain_element", 0) == 0) lookups.push_back(call);
  EXPECT_EQ(lookups, std::vector<std::string>(2, "PGM_CHAIN_ELEMENT::create_chain_element(element, 0, -, 0, 6, 0)"));
  // The page itself holds lanes, not files: the file is refused with an
  // error and the tree stays as it is.
  {
    MSG_CAPTURE capture;
    select(sof);
    w->add_byte_lane_input(0, low, nullptr);
    ASSERT_EQ(capture.posted().size(), 1u);
    EXPECT_EQ(capture.posted()[0].kind, MSG_KIND_ERROR);
    EXPECT_EQ(capture.posted()[0].text, "CPFQ - Invalid Convert Programming File Tree");
    EXPECT_EQ(child_names(sof), QStringList({"Configuration Master", "High Byte (D[15...8])", "Low Byte (D[7...0])"}));
  }
  // With a file of a lane as the current row the next file joins that lane.
  select(below(low_lane, 0));
  w->add_byte_lane_input(0, file("low2.sof", "KFX17"), nullptr);
  EXPECT_EQ(children(low_lane), QStringList({"low.sof|KFX1|10", "low2.sof|KFX17|10"}));
}

}  // namespace cpfq_file_items_test
