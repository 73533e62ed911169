#pragma once
// Keeps the user's own settings out of a test: while it lives, QSettings of this user read and
// write a fresh folder of their own.

#include <QSettings>
#include <QTemporaryDir>

class TemporarySettings {
 public:
  TemporarySettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path()); }

 private:
  QTemporaryDir dir_;
};
