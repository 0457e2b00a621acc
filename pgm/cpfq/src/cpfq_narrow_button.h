// A push button of a fixed narrow width (the keypad and the key-list
// buttons): it asks only for the width its text needs, not for the style's
// usual minimum button width, and grows past the given width only when its
// text needs more.
#pragma once

#include <QPushButton>
#include <QStyle>

#include <algorithm>

class CPFQ_NARROW_BUTTON : public QPushButton {
 public:
  CPFQ_NARROW_BUTTON(const QString& text, int width) : QPushButton(text) {
    setFixedWidth(std::max(width, minimumSizeHint().width()));
  }
  QSize minimumSizeHint() const override {
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this) +
                       2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return QSize(fontMetrics().horizontalAdvance(text()) + 2 * margin, QPushButton::minimumSizeHint().height());
  }
};
