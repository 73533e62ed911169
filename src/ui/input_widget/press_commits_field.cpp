#include "ui/input_widget/press_commits_field.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include "ui/input_widget/input_widget.h"

PressCommitsField::PressCommitsField(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

PressCommitsField::~PressCommitsField() { qApp->removeEventFilter(this); }

bool PressCommitsField::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  // A press on a widget that takes the focus has already moved it (and so committed) by now.
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (edit == nullptr || qobject_cast<InputWidget*>(edit->parentWidget()) == nullptr) return false;
  if (target == edit || edit->isAncestorOf(target) || target->window() != edit->window()) return false;
  // Leaving the field commits its text; the owner's refresh that follows replaces widgets
  // only later, so the press still reaches its target afterwards.
  edit->clearFocus();
  return false;
}
