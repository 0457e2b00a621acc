// F1 in the window's dialogs: the dialog's help topic is shown, and the key
// goes on to the dialog's own handling.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QString>

#include "cpfq_library.h"

inline void cpfq_help_on_f1(const QEvent* event, const QString& topic, const char* source) {
  if (event->type() != QEvent::KeyPress || static_cast<const QKeyEvent*>(event)->key() != Qt::Key_F1) return;
  cpfq_show_context_help(topic.toLocal8Bit().constData(), source);
}
