# pinmap_precompile(<target> <kind>)
# Precompiles the standard, Qt, JSON and GoogleTest headers that most of a target's files
# include, so that each file of the target skips parsing them: kind is core (no Qt), gui,
# widgets, core_test, gui_test or widgets_test. The headers are only added ahead of each
# file; every file still includes what it uses. Off with -DPINMAP_PCH=OFF, and off for the
# cross build for Windows.
option(PINMAP_PCH "Precompile the headers most files include" ON)

set(PINMAP_PCH_STD <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
    <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>)
set(PINMAP_PCH_GUI <QString> <QObject> <QImage> <QPainter> <QColor> <QFile> <QDir> <QFileInfo>
    <QTimer> <QElapsedTimer> <QPointer> <QCoreApplication> <QGuiApplication>)
set(PINMAP_PCH_WIDGETS <QApplication> <QWidget> <QLabel> <QToolButton> <QPushButton> <QLineEdit>
    <QVBoxLayout> <QHBoxLayout> <QMouseEvent> <QKeyEvent>)
set(PINMAP_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# pinmap_precompile_like(<target> <from>): <target> uses the headers <from> precompiled (the
# two must be compiled alike; macros that only some files use may differ).
function(pinmap_precompile_like target from)
  if(NOT PINMAP_PCH OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

function(pinmap_precompile target kind)
  if(NOT PINMAP_PCH OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(headers ${PINMAP_PCH_STD})
  if(kind MATCHES "^(gui|widgets)")
    list(APPEND headers ${PINMAP_PCH_GUI})
  endif()
  if(kind MATCHES "^widgets")
    list(APPEND headers ${PINMAP_PCH_WIDGETS})
  endif()
  if(kind MATCHES "_test$")
    list(APPEND headers ${PINMAP_PCH_TEST})
    if(kind MATCHES "^widgets")
      list(APPEND headers <QTest> <QTemporaryDir>)
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
