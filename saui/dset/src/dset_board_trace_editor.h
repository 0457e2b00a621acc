// The value editor of the board-trace table: a line edit whose keystrokes a
// validator filters by the board-value syntax, and the rule that decides
// whether a finished value may be stored.
#pragma once

#include <QStyledItemDelegate>
#include <QValidator>

#include <string>

class DSET_BOARD_TRACE_DELEGATE : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DSET_BOARD_TRACE_DELEGATE(QObject* parent) : QStyledItemDelegate(parent) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class DSET_BOARD_TRACE_VALIDATOR : public QValidator {
  Q_OBJECT

 public:
  explicit DSET_BOARD_TRACE_VALIDATOR(QObject* parent) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
};

// A board value may be stored when, without the first " (default)" and what
// follows it, it is empty or a legal board value.
bool dset_board_value_is_legal(const std::string& value);

// Puts the index's edit text into a line edit (shared by the table
// delegates of the I/O-standard pages).
void dset_set_line_edit_data(QWidget* editor, const QModelIndex& index);
