#include "ui/start_folder/start_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace start_folder {

namespace {

const char* const kKey = "files/lastFolder";

QSettings userSettings() { return QSettings(QStringLiteral("pinmap"), QCoreApplication::applicationName()); }

}  // namespace

QString choose(const QString& lastUsed, const QString& documents) {
  if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir()) return lastUsed;
  return documents;
}

QString folder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
  return choose(userSettings().value(kKey).toString(), documents);
}

void rememberFileIn(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  const QFileInfo file(chosenFile);
  userSettings().setValue(kKey, QDir::toNativeSeparators(file.absolutePath()));
}

}  // namespace start_folder
