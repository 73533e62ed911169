/*
 * A self-placing label: the constructor styles, sizes, places and shows it, a filter on the window
 * re-places and raises it, and a single-shot timer deletes it.
 */
#include "ui/toast.h"

#include <QEvent>

Toast::Toast(const QString& text, QWidget* window) : QLabel(text, window) {
  setObjectName("toast");
  // Clicks pass through to the widgets beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      "QLabel#toast { background-color: rgba(97, 97, 97, 230); color: white;"
      " border-radius: 12px; padding: 8px 16px; font-size: 14px; }");
  // Sized first, since place() reads width() and height().
  adjustSize();
  place();
  window->installEventFilter(this);
  show();
  raise();

  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &QObject::deleteLater);
  timer_.start(kLifetimeMs);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
  // Keeps its place while the window is resized and stays above panels created later.
  if (watched == parent()) {
    if (event->type() == QEvent::Resize) place();
    if (event->type() == QEvent::ChildAdded) raise();
  }
  return QLabel::eventFilter(watched, event);
}

void Toast::place() {
  const QWidget* window = parentWidget();
  // A 200-wide toast in an 800-wide window sits at x 300.
  move((window->width() - width()) / 2, window->height() - kBottomGap - height());
}
