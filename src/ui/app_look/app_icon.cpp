/*
 * Collects every pinmap-*.png under the :/icon resource folder into one QIcon, each file one size.
 * When none is found the icon stays null.
 */
#include "ui/app_look/app_icon.h"

#include <QDir>
#include <QFileInfo>

namespace app_icon {

QIcon icon() {
  QIcon result;
  const QFileInfoList files =
      QDir(QStringLiteral(":/icon")).entryInfoList({QStringLiteral("pinmap-*.png")}, QDir::Files);
  for (const QFileInfo& file : files) result.addFile(file.filePath());
  return result;
}

}  // namespace app_icon
