// Checks that guard additions to the tree, key-file lines, the
// partial-reconfiguration kind of a file and the file options applied to
// the window.
#include "cpfq_window_fixture.h"
#include "pgm_chain_element.h"
#include "pgmio_files.h"

namespace cpfq_area_checks_test {

class CpfqAreaChecksTest : public CpfqWindowTest {};

TEST_F(CpfqAreaChecksTest, KeyLinesStoreExactlyTheDigitsOfTheKeyLength) {
  CPFQ_FRAME_WND* w = make_window();
  PGM_CHAIN_ELEMENT element;
  element.set_key_length(16);
  const struct {
    const char* line;
    bool result;
    const char* key;  // key 1 afterwards; it starts as "FFFF"
  } cases[] = {
      {"key1 1A2b", true, "1A2b"},
      {"key1\t \t0C0D", true, "0C0D"},
      {"key1 1A2g", false, "1A2"},  // stops at the first non-digit
      {"key1 1A2B3", false, ""},    // a value of the wrong length stores nothing
      {"key1 1A2", false, ""},
      {"key1", false, ""},
      {"# key1 1234", true, "FFFF"},  // comments leave the key alone
      {"", true, "FFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (int i = 0; i < 4; ++i) element.set_key_char(1, i + 1, 'F');
    EXPECT_EQ(w->read_key_line(c.line, 1, &element), c.result);
    EXPECT_EQ(element.get_key(1), c.key);
    EXPECT_EQ(element.get_key(0), "");  // other slots untouched
  }
}

TEST_F(CpfqAreaChecksTest, RequirementsPostTheirMessagesAndLeaveTheTree) {
  const CPFQ_TEST_DEVICE devices[] = {{"KFDS16A", 96, 10, 18, false, true, false}, {"KFX1", 101, 1, 0, false, true, false}};
  add_devices(devices, 2);
  CPFQ_FRAME_WND* w = make_window();
  MSG_CAPTURE capture;
  EXPECT_TRUE(w->require_serial_config_device(PGM_DEVICE_INDEX::lookup_device("KFDS16A")));
  EXPECT_TRUE(capture.posted().empty());
  EXPECT_FALSE(w->require_serial_config_device(PGM_DEVICE_INDEX::lookup_device("KFX1")));
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 206011u);
  EXPECT_EQ(capture.posted()[0].text,
            "Cannot add Programmer Object File to POF Data item-- only Programmer Object Files for serial "
            "configuration devices can be converted into Raw Programming Data Files");
  try {
    w->require_serial_config_device(nullptr);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "device != NULL");
  }

  // An area without files.
  capture.clear();
  const int rows = w->get_file_model()->rowCount();
  EXPECT_FALSE(w->require_hex_file(rows - 1));
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 206024u);
  EXPECT_EQ(capture.posted()[0].text, "HEX Data item missing input file");
  EXPECT_EQ(w->focusWidget(), w->get_file_tree());
  EXPECT_EQ(w->get_file_model()->rowCount(), rows);
}

TEST_F(CpfqAreaChecksTest, SofPagesAreOfferedOnlyNearTheTopOfAPofTree) {
  CPFQ_FRAME_WND* w = make_window();
  choose(device_combo(), "NAND_256Mb");  // Options, reserved block, SOF Data
  AFCQ_TREE_MODEL* model = w->get_file_model();
  ASSERT_EQ(model->rowCount(), 3);
  const struct {
    int position;  // -1: no current row
    int type_row;
    bool allowed;
  } cases[] = {
      {-1, CPFQ_TYPE_POF, false}, {0, CPFQ_TYPE_POF, true}, {1, CPFQ_TYPE_POF, true},
      {2, CPFQ_TYPE_POF, false},  // the first area ("Options") has no single row below it
      {0, CPFQ_TYPE_JIC, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    w->get_file_tree()->setCurrentIndex(model->get_index(c.position));
    EXPECT_EQ(w->can_insert_sof(c.type_row), c.allowed);
  }
  // Position 2 counts while the first area holds exactly one row.
  CPFQ_FRAME_WND::TREE_ITEM* file = new CPFQ_FRAME_WND::TREE_ITEM(CPFQ_FRAME_WND::HEX_FILE_TT, FIO_PATH("a.hex"),
                                                                  QString(), 1u, 3);
  w->append_child_row(model->index(0, 0), file, "a.hex", QString());
  w->get_file_tree()->setCurrentIndex(model->get_index(2));
  EXPECT_TRUE(w->can_insert_sof(CPFQ_TYPE_POF));
}

TEST_F(CpfqAreaChecksTest, PartialReconfigurationKindOfAFile) {
  CPFQ_FRAME_WND* w = make_window();
  const struct {
    int type_row;
    bool capable, image;
    int kind;
  } cases[] = {
      {CPFQ_TYPE_POF, false, true, 4}, {CPFQ_TYPE_POF, true, true, 0},      {CPFQ_TYPE_POF, true, false, 2},
      {CPFQ_TYPE_RBF_PR, true, true, 1}, {CPFQ_TYPE_RBF_PR, true, false, 3}, {CPFQ_TYPE_RBF_PR, false, false, 4},
  };
  for (const auto& c : cases) {
    choose(type_combo(), c.type_row);
    CPFQ_FRAME_WND::TREE_ITEM item;
    item.pr_capable = c.capable;
    item.pr_image = c.image;
    EXPECT_EQ(w->pr_item_kind(&item), c.kind) << c.type_row << c.capable << c.image;
  }
  std::uint32_t size = 1;
  EXPECT_TRUE(w->device_flag_and_value("NAND_512Mb", &size));
  EXPECT_EQ(size, 67108864u);
  EXPECT_FALSE(w->device_flag_and_value("NAND_2Gb", &size));
  EXPECT_EQ(size, 0u);
}

TEST_F(CpfqAreaChecksTest, FileOptionsFillTheOptionState) {
  CPFQ_FRAME_WND* w = make_window();
  const struct {
    std::uint32_t frequency_option;
    const char* frequency_text;
    const char* frequency;
    bool traced;
  } frequencies[] = {
      {0, "", "10 MHz", false}, {1, "", "33 MHz", false},      {2, "", "50 MHz", false},
      {3, "", "66 MHz", false}, {7, "", "10 MHz", true},       {7, "40 MHz", "40 MHz", false},
  };
  for (const auto& f : frequencies) {
    SCOPED_TRACE(f.frequency);
    PGMIO_FILE_OPTIONS options;
    options.set_option_value(29, f.frequency_option);
    options.clock_frequency = f.frequency_text;
    options.set_option_value(10, 0xABC12);
    options.set_option_value(6, 1);
    options.set_option_value(28, 1);
    options.user_code_flags = 0x02;
    options.increment_flags = 0x00;
    options.clock_divide_factor = 2.5;
    options.start_address = 0x2000;
    options.direction = 0;
    MSG_CAPTURE capture;
    w->apply_file_options(options);
    const CPFQ_CDO_OPTIONS& cdo = w->get_cdo_options();
    EXPECT_EQ(cdo.frequency, f.frequency);
    EXPECT_EQ(capture.debug_lines().size(), f.traced ? 1u : 0u);
    if (f.traced) {
      EXPECT_EQ(capture.debug_lines()[0].text, "Unknown clock frequency - using default value - 10 Mhz");
    }
    EXPECT_EQ(cdo.user_code, "ABC12");
    EXPECT_EQ(cdo.checksum_as_user_code, 1);
    EXPECT_EQ(cdo.auto_increment_user_code, 0);
    EXPECT_EQ(cdo.resources, 1);  // option 2 is zero
    EXPECT_EQ(cdo.compression, 1);
    EXPECT_EQ(cdo.low_voltage, 0);
    EXPECT_EQ(cdo.clock_source, "External");
    EXPECT_EQ(cdo.divide_factor, "2.5");
    EXPECT_EQ(w->get_options_start(), 0x2000u);
    EXPECT_EQ(w->get_count_direction(), 1);
  }
  PGMIO_FILE_OPTIONS plain;  // defaults: counting up, internal clock
  plain.set_option_value(2, 1);
  plain.set_option_value(15, 1);
  plain.increment_flags = 1;
  w->apply_file_options(plain);
  EXPECT_EQ(w->get_count_direction(), 0);
  EXPECT_EQ(w->get_cdo_options().clock_source, "Internal");
  EXPECT_EQ(w->get_cdo_options().resources, 0);
  EXPECT_EQ(w->get_cdo_options().low_voltage, 1);
  EXPECT_EQ(w->get_cdo_options().auto_increment_user_code, 1);
  EXPECT_EQ(w->get_cdo_options().user_code, "0");
  EXPECT_EQ(w->get_cdo_options().divide_factor, "1.0");
}

}  // namespace cpfq_area_checks_test
