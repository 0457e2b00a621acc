// Layout check of a shown window or dialog, for widget tests: what a user
// would see as broken.  Each problem is one line naming the widget.
//  - a visible widget reaching outside the window;
//  - two visible sibling widgets overlapping;
//  - a label or button whose text does not fit its width;
//  - a header section too narrow for its title, or a header that does not
//    span its view;
//  - a cell of an item view whose text does not fit its cell.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

namespace afcq_layout_check_detail {

inline QString describe(const QWidget* w) {
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
  return QString("%1%2%3")
      .arg(w->metaObject()->className())
      .arg(w->objectName().isEmpty() ? QString() : " " + w->objectName())
      .arg(text.isEmpty() ? QString() : " \"" + text + "\"");
}

// Width the text of a cell needs, with the view's icon and the margins the
// style draws around it.
inline int cell_text_width(const QAbstractItemView* view, const QModelIndex& index) {
  const QString text = index.data(Qt::DisplayRole).toString();
  int width = view->fontMetrics().horizontalAdvance(text);
  width += 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  return width;
}

inline void check_cells(const QAbstractItemView* view, const QModelIndex& parent, QStringList* problems) {
  const QAbstractItemModel* model = view->model();
  if (model == nullptr) return;
  const QTreeView* tree = qobject_cast<const QTreeView*>(view);
  for (int r = 0; r < model->rowCount(parent); ++r) {
    for (int c = 0; c < model->columnCount(parent); ++c) {
      const QModelIndex index = model->index(r, c, parent);
      if (tree != nullptr && tree->isColumnHidden(c)) continue;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const QRect rect = view->visualRect(index);
      if (rect.isEmpty()) continue;
      if (cell_text_width(view, index) > rect.width())
        *problems << QString("cell \"%1\" of %2 is cut short").arg(text, describe(view));
    }
    const QModelIndex first = model->index(r, 0, parent);
    if (tree != nullptr && tree->isExpanded(first)) check_cells(view, first, problems);
  }
}

}  // namespace afcq_layout_check_detail

// The problems of the window's layout; empty when there are none.
inline QStringList afcq_layout_problems(QWidget* window) {
  using namespace afcq_layout_check_detail;
  QStringList problems;
  const QRect frame = window->rect();
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (w->isWindow() || !w->isVisibleTo(window)) continue;
    const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    if (!frame.contains(rect)) problems << describe(w) + " reaches outside the window";

    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->wordWrap() && !label->text().isEmpty() && label->minimumSizeHint().width() > label->width())
        problems << describe(w) + " is cut short";
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->text().isEmpty() && button->minimumSizeHint().width() > button->width())
        problems << describe(w) + " is cut short";
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      const QAbstractItemModel* model = header->model();
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      int total = 0;
      for (int s = 0; model != nullptr && s < header->count(); ++s) {
        if (header->isSectionHidden(s)) continue;
        total += header->sectionSize(s);
        const QString title = model->headerData(s, header->orientation()).toString();
        if (header->fontMetrics().horizontalAdvance(title) + 2 * margin > header->sectionSize(s))
          problems << QString("header \"%1\" is cut short").arg(title);
      }
      if (header->orientation() == Qt::Horizontal && total < header->viewport()->width())
        problems << "the header does not span its view";
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      check_cells(view, QModelIndex(), &problems);
    }

    // Overlaps among the visible siblings that follow this widget.
    QWidget* parent = w->parentWidget();
    if (parent == nullptr) continue;
    bool after = false;
    for (QObject* o : parent->children()) {
      QWidget* other = qobject_cast<QWidget*>(o);
      if (other == w) {
        after = true;
        continue;
      }
      if (!after || other == nullptr || other->isWindow() || !other->isVisibleTo(window)) continue;
      if (w->geometry().intersects(other->geometry()))
        problems << describe(w) + " overlaps " + describe(other);
    }
  }
  return problems;
}
