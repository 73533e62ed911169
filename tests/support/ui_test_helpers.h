#pragma once
// Small helpers shared by the widget tests that click into fields and pick files.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "core/path_rules/path_rules.h"

// The platform may report a window active before the application has caught up; clicks
// give the focus only once it has.
inline bool waitActive(QWidget* w) {
  w->activateWindow();
  QElapsedTimer timer;
  timer.start();
  while (!w->isActiveWindow() && timer.elapsed() < 3000) QTest::qWait(5);
  return w->isActiveWindow();
}

// The examples are written as POSIX paths; on a Windows host they become C:\... paths.
inline std::string native(std::string posix) {
  if (hostPathStyle() != PathStyle::windows) return posix;
  for (char& c : posix)
    if (c == '/') c = '\\';
  return "C:" + posix;
}

// Runs `act` on the modal widget of type T once it is up. If it never comes, every modal
// widget is closed so that a failing test cannot hang in exec().
template <typename T>
void whenModal(std::function<void(T*)> act, int attempt = 0) {
  QTimer::singleShot(attempt == 0 ? 0 : 20, [act, attempt] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      act(w);
      return;
    }
    if (attempt < 100) {
      whenModal<T>(act, attempt + 1);
      return;
    }
    ADD_FAILURE() << "no modal dialog appeared";
    while (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
}
