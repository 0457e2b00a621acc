// The advanced options dialog over the window's advanced options.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTimer>

#include <functional>

#include "afcq_layout_check.h"
#include "cpfq_advanced_dlg.h"
#include "cpfq_window_fixture.h"

namespace cpfq_advanced_test {

class CpfqAdvancedTest : public CpfqWindowTest {
 protected:
  // Clicks Advanced... while `drive` acts on the dialog.
  void run_advanced(const std::function<void(CPFQ_ADVANCED_DLG*)>& drive) {
    bool reached = false;
    QTimer::singleShot(0, [&]() {
      auto* d = qobject_cast<CPFQ_ADVANCED_DLG*>(QApplication::activeModalWidget());
      if (d == nullptr) {
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
        return;
      }
      reached = true;
      drive(d);
    });
    QTest::mouseClick(button("Advanced..."), Qt::LeftButton);
    EXPECT_TRUE(reached);
  }
  static void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  static void click_box(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
};

TEST_F(CpfqAdvancedTest, OkStoresTheFieldsAndCommits) {
  CPFQ_FRAME_WND* w = make_window();
  PGMIO_CPF_ADVANCED_OPTIONS& options = w->get_advanced_options();
  options.set_asc_asx1_dummy_clk(0xC5);
  options.set_asc_asx4_dummy_clk(0xC2);
  options.set_n_post_device_bitstream_pad_bytes(7);
  run_advanced([](CPFQ_ADVANCED_DLG* d) {
    EXPECT_EQ(d->windowTitle(), "Advanced Options");
    EXPECT_EQ(d->m_post_chain_edit->text(), "default");
    EXPECT_EQ(d->m_post_device_edit->text(), "7");
    EXPECT_EQ(d->m_asx1_edit->text(), "5");
    EXPECT_EQ(d->m_asx4_edit->text(), "2");
    EXPECT_EQ(afcq_layout_problems(d), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(d, "cpfq_advanced_options"));
    retype(d->m_plc_edit, "-3");
    retype(d->m_post_chain_edit, "");
    retype(d->m_post_device_edit, "DEFAULT");
    d->m_bitslice_combo->setFocus();
    QTest::keyClick(d->m_bitslice_combo, Qt::Key_Down);
    retype(d->m_asx1_edit, "14");
    retype(d->m_asx4_edit, "0");
    QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(options.get_plc_adjustment(), -3);
  EXPECT_EQ(options.get_n_post_chain_bitstream_pad_bytes(), -1);
  EXPECT_EQ(options.get_n_post_device_bitstream_pad_bytes(), -1);
  EXPECT_EQ(options.get_bitslice_pre_padding(), 1);
  EXPECT_EQ(options.get_asc_asx1_dummy_clk(), 0xCE);
  EXPECT_EQ(options.get_asc_asx4_dummy_clk(), 0xC0);
  EXPECT_EQ(options.get_commit_count(), 1);
}

TEST_F(CpfqAdvancedTest, CheckBoxesWriteAtOnceAndCancelGivesEverythingBack) {
  CPFQ_FRAME_WND* w = make_window();
  PGMIO_CPF_ADVANCED_OPTIONS& options = w->get_advanced_options();
  options.set_ignore_condone_checks_state(2);
  // Closed by Cancel, by Escape and by the title bar's close button.
  const std::function<void(CPFQ_ADVANCED_DLG*)> closes[] = {
      [](CPFQ_ADVANCED_DLG* d) { QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Cancel), Qt::LeftButton); },
      [](CPFQ_ADVANCED_DLG* d) { QTest::keyClick(d, Qt::Key_Escape); },
      [](CPFQ_ADVANCED_DLG* d) { d->close(); }};
  for (const auto& close : closes) {
    run_advanced([&options, &close](CPFQ_ADVANCED_DLG* d) {
      const Qt::CheckState looks[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
      for (int i = 0; i < 3; ++i) {
        click_box(d->m_condone_box);
        EXPECT_EQ(d->m_condone_box->checkState(), looks[i]) << i;
        EXPECT_EQ(options.get_ignore_condone_checks_state(), i) << i;
      }
      click_box(d->m_condone_box);
      click_box(d->m_kfds_id_box);
      EXPECT_EQ(options.get_ignore_kfds_id_check_state(), 1);
      retype(d->m_plc_edit, "9");
      close(d);
    });
    EXPECT_EQ(options.get_ignore_kfds_id_check_state(), 0);
    EXPECT_EQ(options.get_ignore_condone_checks_state(), 2);
    EXPECT_EQ(options.get_plc_adjustment(), 0);
    EXPECT_EQ(options.get_commit_count(), 0);
  }
  // OK keeps what the boxes wrote.
  run_advanced([](CPFQ_ADVANCED_DLG* d) {
    click_box(d->m_kfds_id_box);
    QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(options.get_ignore_kfds_id_check_state(), 1);
  EXPECT_EQ(options.get_commit_count(), 1);
}

TEST_F(CpfqAdvancedTest, TheIdCheckBoxFollowsItsSwitchAndFixedDummyClocksAreShownSo) {
  cfg_set_value("PGM_CPF_ENABLE_CIC", "off");
  CPFQ_FRAME_WND* w = make_window();
  w->get_advanced_options().set_ignore_kfds_id_check_state(2);
  w->get_advanced_options().set_asc_asx1_dummy_clk(0x45);
  run_advanced([](CPFQ_ADVANCED_DLG* d) {
    EXPECT_FALSE(d->m_kfds_id_box->isEnabled());
    EXPECT_EQ(d->m_kfds_id_box->checkState(), Qt::PartiallyChecked);
    for (QLineEdit* edit : {d->m_asx1_edit, d->m_asx4_edit}) {
      EXPECT_EQ(edit->text(), "Unchangeable");
      EXPECT_FALSE(edit->isEnabled());
    }
    QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(w->get_advanced_options().get_asc_asx1_dummy_clk(), 0x45);
}

TEST_F(CpfqAdvancedTest, DevicesOtherThanSerialOnesTakeTheDummyClocksAway) {
  CPFQ_FRAME_WND* w = make_window();
  PGMIO_CPF_ADVANCED_OPTIONS& options = w->get_advanced_options();
  options.set_asc_asx1_dummy_clk(0xC5);
  options.set_asc_asx4_dummy_clk(0xC2);
  choose(device_combo(), "NAND_256Mb");
  EXPECT_EQ(options.get_asc_asx1_dummy_clk(), 0x45);
  EXPECT_EQ(options.get_asc_asx4_dummy_clk(), 0x42);
  run_advanced([](CPFQ_ADVANCED_DLG* d) {
    EXPECT_EQ(d->m_asx1_edit->text(), "Unchangeable");
    d->reject();
  });
}

TEST_F(CpfqAdvancedTest, SerialConfigurationDevicesBringTheirDummyClockDefaults) {
  // Bit 16 of the information word: the device takes dummy clocks; bits 4
  // to 7 their count in single-IO reads, bits 8 to 11 in quad-IO reads.
  PGM_DEVICE clocked("KFDS64Q", 111, 10, 10, PGM_JTAG_INFO(0));
  clocked.set_device_kind(18, 0);
  PGMIO_PCF_FILE_INFO info;
  info.set_info_word(0x10000u | (10u << 8) | (8u << 4) | 0xF00F000u);
  clocked.pcf_info()->add_pcf_file_info("KFDS64Q", info);
  PGM_DEVICE_INDEX::add_device(clocked);
  const CPFQ_TEST_DEVICE plain[] = {{"KFDS16A", 96, 10, 18, false, true, false}};  // word 0
  add_devices(plain, 1);
  CPFQ_FRAME_WND* w = make_window();
  PGMIO_CPF_ADVANCED_OPTIONS& options = w->get_advanced_options();
  const struct {
    const char* device;
    std::uint8_t asx1, asx4;  // before the choice
    std::uint8_t new_asx1, new_asx4;
  } cases[] = {
      {"KFDS64Q", 0x00, 0x00, 0xC8, 0xCA},  // no value yet: the device's counts
      {"KFDS64Q", 0x45, 0x42, 0xC5, 0xC2},  // values present stay, now applying
      {"KFDS64Q", 0x85, 0x03, 0xC8, 0xCA},
      {"KFDS16A", 0xC5, 0xC2, 0x45, 0x42},  // a device without dummy clocks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    options.set_asc_asx1_dummy_clk(c.asx1);
    options.set_asc_asx4_dummy_clk(c.asx4);
    choose(device_combo(), c.device);
    EXPECT_EQ(options.get_asc_asx1_dummy_clk(), c.new_asx1);
    EXPECT_EQ(options.get_asc_asx4_dummy_clk(), c.new_asx4);
  }
  // What the device brings is what the advanced options offer.
  choose(device_combo(), "KFDS64Q");
  run_advanced([](CPFQ_ADVANCED_DLG* d) {
    EXPECT_EQ(d->m_asx1_edit->text(), "5");
    EXPECT_EQ(d->m_asx4_edit->text(), "2");
    EXPECT_TRUE(d->m_asx1_edit->isEnabled());
    d->reject();
  });
}

TEST_F(CpfqAdvancedTest, SerialDevicesUnknownToTheIndexOrWithoutInformationAreInternalErrors) {
  const CPFQ_TEST_DEVICE devices[] = {{"KFDS16A", 96, 10, 18, false, true, false}};
  add_devices(devices, 1);
  CPFQ_FRAME_WND* w = make_window();
  QComboBox* combo = device_combo();
  // The window lists KFDQ4A and KFDS16A; the index loses the first, and
  // the second comes back without its information list.
  PGM_DEVICE_INDEX::clear();
  PGM_DEVICE bare("KFDS16A", 96, 10, 10, PGM_JTAG_INFO(0));
  bare.set_device_kind(18, 0);
  PGM_DEVICE_INDEX::add_device(bare);
  const struct {
    const char* device;
    const char* condition;
  } cases[] = {
      {"KFDQ4A", "device != NULL && device->get_family_type() == DEV_FAMILY_ASC"},
      {"KFDS16A", "tree_list != NULL"},
  };
  MSG_CAPTURE capture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    combo->setCurrentIndex(combo->findText(c.device));
    try {
      QMetaObject::invokeMethod(w, "on_selchange_device", Qt::DirectConnection);
      ADD_FAILURE() << "no internal error";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, c.condition);
    }
  }
}

TEST_F(CpfqAdvancedTest, InconsistentOptionsAreInternalErrors) {
  make_window();
  const struct {
    std::uint8_t asx1, asx4;
    const char* condition;
  } cases[] = {
      {0, 0, "m_cpf_advanced_options"},  // no options object
      {0xC1, 0x41, "(asx4_dummy & 0xC0) == 0xC0"},
      {0x81, 0x01, "(asx1_dummy & 0xC0) == 0 || (asx1_dummy & 0xC0) == 0x40"},
      {0x01, 0x81, "(asx4_dummy & 0xC0) == 0 || (asx4_dummy & 0xC0) == 0x40"},
  };
  MSG_CAPTURE capture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    PGMIO_CPF_ADVANCED_OPTIONS options;
    options.set_asc_asx1_dummy_clk(c.asx1);
    options.set_asc_asx4_dummy_clk(c.asx4);
    const bool missing = std::string(c.condition) == "m_cpf_advanced_options";
    try {
      CPFQ_ADVANCED_DLG dialog(m_window.get(), missing ? nullptr : &options, true);
      ADD_FAILURE() << "no internal error";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, c.condition);
    }
  }
}

}  // namespace cpfq_advanced_test
