// Test entry for the canvas and widget tests. Canvas tests need only a QGuiApplication (the
// canvas library never links Qt Widgets); widget tests define PINMAP_WIDGET_TESTS.
#ifdef PINMAP_WIDGET_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
#ifdef _WIN32
  // As the command line does: tearing down the application stops Qt's worker threads, and
  // one still on its way out when the process ends can keep the process from ever ending
  // (seen under Wine after every test had passed). The results are written by now.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(result));
#endif
  return result;
}
