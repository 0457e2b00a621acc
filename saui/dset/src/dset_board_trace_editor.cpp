#include "dset_board_trace_editor.h"

#include <QLineEdit>

#include "core_msg.h"
#include "dset_msgs.h"
#include "timing_model_in.h"

QWidget* DSET_BOARD_TRACE_DELEGATE::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                 const QModelIndex&) const {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new DSET_BOARD_TRACE_VALIDATOR(edit));
  return edit;
}

void dset_set_line_edit_data(QWidget* editor, const QModelIndex& index) {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (edit == nullptr) return;
  const QByteArray local = index.data(Qt::EditRole).toString().toLocal8Bit();
  edit->setText(QString::fromLocal8Bit(local));
}

void DSET_BOARD_TRACE_DELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const {
  dset_set_line_edit_data(editor, index);
}

void DSET_BOARD_TRACE_DELEGATE::setModelData(QWidget* editor, QAbstractItemModel* model,
                                             const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (edit == nullptr) MSG_INTERNAL_ERROR::report("edit != NULL", DSET_MODULE, "dset_board_trace_page", __LINE__);
  QString text = edit->text();
  if (text.startsWith('.')) text.prepend('0');
  model->setData(index, text, Qt::EditRole);
}

QValidator::State DSET_BOARD_TRACE_VALIDATOR::validate(QString& input, int&) const {
  if (input.isEmpty()) return Acceptable;
  const QByteArray lower = input.toLower().toLocal8Bit();
  if (SIN_VALUE_UTILS::translate(lower.constData()).get_kind() != -1) return Acceptable;
  for (std::int32_t kind : {0, 1, 3}) {
    const QByteArray sample = QString::fromStdString(SIN_VALUE(kind, 0.0).stringify()).toLower().toLocal8Bit();
    if (sample.startsWith(lower)) return Intermediate;
  }
  return input.count('.') == 1 ? Acceptable : Invalid;
}

bool dset_board_value_is_legal(const std::string& value) {
  std::string text = value;
  const std::size_t marker = text.find(" (default)");
  if (marker != std::string::npos) text.erase(marker);
  return text.empty() || SIN_VALUE_UTILS::translate(text.c_str()).get_kind() != -1;
}
