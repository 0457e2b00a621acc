// "SOF File Properties: Bitstream Encryption - Key Entry": one encryption
// key typed with an on-screen keypad or the keyboard, with its name and,
// while keys are hidden, a confirmation.
#pragma once

#include <QLineEdit>
#include <QString>

#include <cstdint>

#include "gui_forms.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class CPFQ_BSE_KE_DLG;

// A field of the key entry dialog: it never edits its own text; every key
// typed goes to the dialog through `key_press`, and the dialog decides.
class CPFQ_BSE_EDIT : public QLineEdit {
  Q_OBJECT

 public:
  explicit CPFQ_BSE_EDIT(QWidget* parent = nullptr);
  ~CPFQ_BSE_EDIT() override;

  // A typed character (the text's first), by the field's mode; false when
  // it was refused (with its message) or not routed.
  bool handle_typed_char(const QString& text);
  // Text that enters other than by a key press (pasted, dropped, from an
  // input method): typed character by character, up to the first one the
  // field refuses.
  void type_text(const QString& text);

  bool m_room = true;                  // another key character may be added
  CPFQ_BSE_KE_DLG* m_dialog = nullptr;  // where typed characters go (none: not routed)
  std::uint32_t m_mode = 0;            // 0 keypad only, 1 hexadecimal, 2 key name

 signals:
  void key_press(QString text);
  void mouse_click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool m_taken = false;  // whether the last character routed was taken
};

class CPFQ_BSE_KE_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  explicit CPFQ_BSE_KE_DLG(QWidget* parent = nullptr);
  ~CPFQ_BSE_KE_DLG() override;

  // Presets of the owner before a run.
  void set_key_name(const QString& name);
  void set_key_text(const QString& key);
  void set_confirm_text(const QString& key);
  void set_show_keys(bool show);
  // Readies the fields, labels and entry method for a run.
  void prepare();

  QString get_key_name() const { return m_key_name; }
  QString get_key() const { return m_key; }

  // Called by the fields for accepted characters.
  void enter_char(char c);
  void edit_key_name(char c);

  std::uint32_t m_current_field = 0;  // 0 key, 2 confirmation
  QLabel* m_instruction_label = nullptr;
  QLabel* m_key_label = nullptr;
  QLabel* m_confirm_label = nullptr;
  QComboBox* m_method_combo = nullptr;
  QString m_entry_method;
  QCheckBox* m_show_key_box = nullptr;
  QString m_key_name;
  CPFQ_BSE_EDIT* m_key_name_edit = nullptr;
  CPFQ_BSE_EDIT* m_key_edit = nullptr;
  QLineEdit* m_key_counter = nullptr;
  CPFQ_BSE_EDIT* m_confirm_edit = nullptr;
  QLineEdit* m_confirm_counter = nullptr;
  QString m_key;
  int m_key_len = 0;
  QString m_confirm_key;
  int m_confirm_len = 0;
  QDialogButtonBox* m_button_box = nullptr;
  QPushButton* m_keypad[16] = {};
  QPushButton* m_clear_button = nullptr;
  QGroupBox* m_group = nullptr;
  bool m_show_keys = false;
  QString m_instruction;
  std::uint32_t m_n_key_bits = 0;

 public slots:
  void on_click_0();
  void on_click_1();
  void on_click_2();
  void on_click_3();
  void on_click_4();
  void on_click_5();
  void on_click_6();
  void on_click_7();
  void on_click_8();
  void on_click_9();
  void on_click_a();
  void on_click_b();
  void on_click_c();
  void on_click_d();
  void on_click_e();
  void on_click_f();
  void on_click_clear();
  void on_click_show_key();
  void on_select_entry_method();
  void on_keypress_key_name_edit(QString text);
  void on_keypress_key_edit(QString text);
  void on_keypress_confirm_edit(QString text);
  void on_click_key_edit();
  void on_click_confirm_edit();
  void on_killfocus_key_edit();
  void OnOK();

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();
  void refocus();
  void show_key_mode();
};
