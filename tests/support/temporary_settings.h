#pragma once
// Keeps the user's own settings out of a test: while it lives, the editor's settings are read
// from and written to a fresh folder of their own.

#include <QSettings>
#include <QTemporaryDir>

#include "ui/user_settings/user_settings.h"

class TemporarySettings {
 public:
  TemporarySettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    user_settings::setFolder(dir_.path());
  }
  ~TemporarySettings() { user_settings::setFolder({}); }

 private:
  QTemporaryDir dir_;
};
