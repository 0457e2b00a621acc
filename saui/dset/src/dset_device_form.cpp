// The Device page's form: its widgets, texts, buddies and layout.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "dset_device.h"

namespace {

// Builds the page's widgets under one host and stores those the other methods need in members. The
// two make helpers create a widget with its parent and object name, so the host's widget tree owns
// them all. setup_form then lays them out from top to bottom: help row, separator, two columns,
// device table and migration row. It has to run before code that fills or reads the combos or the
// table, because it sets their pointers. It connects no signals and fills no lists.
template <typename T>
T* make(QWidget* parent, const char* name) {
  T* w = new T(parent);
  w->setObjectName(name);
  return w;
}

// Builds on the shorter overload, so it suits types that have setText. Group boxes use the other
// one and set a title. The text is read as UTF-8.
template <typename T>
T* make(QWidget* parent, const char* name, const char* text) {
  T* w = make<T>(parent, name);
  w->setText(QString::fromUtf8(text));
  return w;
}

}  // namespace

// The ampersands mark Alt shortcuts, and the letters used on the page are all different: F, I, A,
// S, O, K, C, E, H, D, V and M. A new label needs a free letter, or Alt will merely cycle between
// the two.
void DSET_DEVICE::setup_form(QWidget* host) {
  host->setObjectName("device");
  host->setWindowTitle("Device");
  host->resize(911, 541);
  auto* top = new QVBoxLayout(host);

  m_help_label = make<QLabel>(host, "label",
                              "Select the family and device you want to target for compilation.<p/>You can install "
                              "additional device support with the Install Devices command on the Tools menu.");
  // With AutoText, Qt sees the paragraph tag in the help text and renders it as rich text instead
  // of showing the tag.
  m_help_label->setTextFormat(Qt::AutoText);
  m_add_device_button = make<QPushButton>(host, "m_add_device_button", "Add Device...");
  auto* help_row = new QHBoxLayout;
  help_row->addWidget(m_help_label);
  help_row->addStretch();
  help_row->addWidget(m_add_device_button);
  top->addLayout(help_row);

  auto* line = new QFrame(host);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  top->addWidget(line);

  // Left column: family and target device.
  m_family_group = make<QGroupBox>(host, "groupBox");
  m_family_group->setTitle("Device family");
  auto* family_layout = new QGridLayout(m_family_group);
  auto* family_label = make<QLabel>(m_family_group, "label_2", "&Family:");
  m_family_cbox = make<QComboBox>(m_family_group, "m_family_cbox");
  m_category_filter_text = make<QLabel>(m_family_group, "m_category_filter_text", "Dev&ices:");
  m_category_filter_cbox = make<QComboBox>(m_family_group, "m_category_filter_cbox");
  // A label cannot take focus itself. The buddy is what makes Alt+F land in the family combo, so
  // each combo has to exist before this call.
  family_label->setBuddy(m_family_cbox);
  m_category_filter_text->setBuddy(m_category_filter_cbox);
  family_layout->addWidget(family_label, 0, 0);
  // The family combo spans columns 1 and 2. In the row below, column 1 holds a small spacer and
  // column 2 the category combo, so both combos end at the same right edge.
  family_layout->addWidget(m_family_cbox, 0, 1, 1, 2);
  family_layout->addWidget(m_category_filter_text, 1, 0);
  family_layout->addItem(new QSpacerItem(8, 4, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 1);
  family_layout->addWidget(m_category_filter_cbox, 1, 2);
  // Column 2 takes the spare width, so the labels keep their natural size and the combos grow.
  family_layout->setColumnStretch(2, 1);

  auto* target_group = make<QGroupBox>(host, "groupBox_2");
  target_group->setTitle("Target device");
  auto* target_layout = new QVBoxLayout(target_group);
  // The three radio buttons share target_group as parent, which is what makes Qt treat them as one
  // exclusive set. Moving one to another parent would let two be checked together.
  m_auto_radio = make<QRadioButton>(target_group, "m_auto_radio", "&Auto device selected by the Fitter");
  m_specific_radio =
      make<QRadioButton>(target_group, "m_specific_radio", "&Specific device selected in 'Available devices' list");
  m_do_other_radio = make<QRadioButton>(target_group, "m_do_other_radio", "&Other:  n/a");
  target_layout->addWidget(m_auto_radio);
  target_layout->addWidget(m_specific_radio);
  target_layout->addWidget(m_do_other_radio);

  // The column layouts start without a parent and are taken over when added to the outer layout.
  // Their widgets already have parents by then.
  auto* left = new QVBoxLayout;
  left->addWidget(m_family_group);
  left->addWidget(target_group);

  // Right column: the filters and the options button.
  auto* filter_group = make<QGroupBox>(host, "groupBox_3");
  filter_group->setTitle("Show in 'Available devices' list");
  auto* grid = new QGridLayout(filter_group);
  m_package_filter_text = make<QLabel>(filter_group, "m_package_filter_text", "Pac&kage:");
  m_package_filter_cbox = make<QComboBox>(filter_group, "m_package_filter_cbox");
  m_pin_filter_text = make<QLabel>(filter_group, "m_pin_filter_text", "Pin &count:");
  m_pin_filter_cbox = make<QComboBox>(filter_group, "m_pin_filter_cbox");
  m_speed_filter_text = make<QLabel>(filter_group, "m_speed_filter_text", "Sp&eed grade:");
  m_speed_filter_cbox = make<QComboBox>(filter_group, "m_speed_filter_cbox");
  m_filter_text = make<QLabel>(filter_group, "m_filter_text", "Name filter:");
  m_filter_lineedit = make<QLineEdit>(filter_group, "m_filter_lineedit");
  m_filter_lineedit->setToolTip("Enter text to filter the available devices.");
  m_package_filter_text->setBuddy(m_package_filter_cbox);
  m_pin_filter_text->setBuddy(m_pin_filter_cbox);
  m_speed_filter_text->setBuddy(m_speed_filter_cbox);
  // The order here is the row order in the grid. The name filter's label has neither a shortcut
  // nor a buddy.
  const std::pair<QLabel*, QWidget*> rows[] = {{m_package_filter_text, m_package_filter_cbox},
                                               {m_pin_filter_text, m_pin_filter_cbox},
                                               {m_speed_filter_text, m_speed_filter_cbox},
                                               {m_filter_text, m_filter_lineedit}};
  // The bound has to match the number of pairs above, and the advanced check box below takes the
  // next row, 4.
  for (int r = 0; r < 4; ++r) {
    grid->addWidget(rows[r].first, r, 0);
    grid->addWidget(rows[r].second, r, 1);
  }
  grid->setColumnStretch(1, 1);
  m_show_advanced_devices = make<QCheckBox>(filter_group, "m_show_advanced_devices", "S&how advanced devices");
  auto* advanced_row = new QHBoxLayout;
  advanced_row->addWidget(m_show_advanced_devices);
  advanced_row->addStretch();
  // Spans both columns so that the long check box text does not widen the label column.
  grid->addLayout(advanced_row, 4, 0, 1, 2);

  m_options_button = make<QPushButton>(host, "m_options_button", "&Device and Pin Options...");
  auto* options_row = new QHBoxLayout;
  options_row->addWidget(m_options_button);
  options_row->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(filter_group);
  right->addLayout(options_row);

  auto* columns = new QHBoxLayout;
  // Equal stretch factors share the spare width evenly between the left and right columns.
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  top->addLayout(columns);

  m_devices_label = make<QLabel>(host, "label_7", "A&vailable devices:");
  m_device_list = make<QTableView>(host, "m_device_list");
  m_devices_label->setBuddy(m_device_list);
  // A right click on the table then emits customContextMenuRequested, leaving the menu to whoever
  // handles that signal.
  m_device_list->setContextMenuPolicy(Qt::CustomContextMenu);
  top->addWidget(m_devices_label);
  // The table has the only stretch factor in the outer layout, so extra height goes to the device
  // rows.
  top->addWidget(m_device_list, 1);

  m_migration_button = make<QPushButton>(host, "m_migration_button", "&Migration Devices...");
  m_migration_text = make<QLabel>(host, "m_migration_text", "0 migration devices selected");
  auto* migration_row = new QHBoxLayout;
  migration_row->addWidget(m_migration_button);
  migration_row->addWidget(m_migration_text);
  migration_row->addStretch();
  top->addLayout(migration_row);

  m_do_other_radio->setEnabled(false);
  // The category filter starts disabled. fill_filter_combos enables it once a listed part belongs
  // to a variant from 2 to 37.
  m_category_filter_text->setEnabled(false);
  m_category_filter_cbox->setEnabled(false);
  // fill_device_table disables this button, and the text beside it, when the table ends up empty.
  m_migration_button->setEnabled(true);
}
