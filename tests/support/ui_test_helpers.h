#pragma once
// Small helpers shared by the widget tests that click into fields and pick files.

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <string>

#include "core/path_rules.h"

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
