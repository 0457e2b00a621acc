// Layout check of a shown window for widget tests: every visible text fits
// (labels, buttons, check and radio boxes, group-box titles, combo boxes,
// table headers), no visible control overlaps a visible sibling, and every
// visible control lies inside the window.  Returns one line per problem.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

namespace afcq_layout_check_detail {

inline QString name_of(const QWidget* w) {
  return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// Whether the widget's own text is shown whole at its present size.
inline bool text_fits(const QWidget* w, QString* what) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull()) return true;
    *what = label->text();
    if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
    const QSize need = label->sizeHint();
    return need.width() <= label->width() + 1 && label->minimumSizeHint().height() <= label->height() + 1;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    *what = button->text();
    return button->text().isEmpty() || button->sizeHint().width() <= button->width() + 1;
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
    *what = group->title();
    const int title = group->fontMetrics().horizontalAdvance(QString(group->title()).remove('&'));
    return title + 16 <= group->width();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
    *what = combo->currentText();
    if (combo->currentText().isEmpty()) return true;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return combo->fontMetrics().horizontalAdvance(combo->currentText()) <= field.width() + 1;
  }
  return true;
}

inline bool is_control(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QGroupBox*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(w) != nullptr || w->inherits("QLineEdit") ||
         w->inherits("QFrame");
}

}  // namespace afcq_layout_check_detail

inline QStringList afcq_check_layout(QWidget* window) {
  using namespace afcq_layout_check_detail;
  QStringList problems;
  QApplication::processEvents();
  const QRect inside = window->rect();
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window) || w->isWindow()) continue;
    QString what;
    if (!text_fits(w, &what)) problems << QString("%1: text \"%2\" cut short").arg(name_of(w), what);
    if (is_control(w)) {
      const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
      if (!inside.contains(area)) problems << QString("%1: outside the window").arg(name_of(w));
    }
    if (const auto* table = qobject_cast<const QTableView*>(w)) {
      const QHeaderView* header = table->horizontalHeader();
      if (header->isVisible()) {
        for (int s = 0; s < header->count(); ++s) {
          const QString text = table->model()->headerData(s, Qt::Horizontal).toString();
          const int need = header->fontMetrics().horizontalAdvance(text) + 8;
          if (!header->isSectionHidden(s) && header->sectionSize(s) < need)
            problems << QString("%1: header \"%2\" cut short").arg(name_of(w), text);
        }
      }
    }
  }
  // Overlap among visible sibling controls.
  for (QWidget* parent : QList<QWidget*>{window} + widgets) {
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
      auto* k = qobject_cast<QWidget*>(o);
      if (k != nullptr && !k->isWindow() && k->isVisibleTo(window) && is_control(k)) kids << k;
    }
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j)
        if (kids[i]->geometry().intersects(kids[j]->geometry()))
          problems << QString("%1 overlaps %2").arg(name_of(kids[i]), name_of(kids[j]));
  }
  return problems;
}
