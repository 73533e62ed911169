/*
 * Picks the folder file dialogs start in: the remembered folder while it exists, else documents,
 * else home. It stores each chosen file's folder under one settings key.
 */
#include "ui/start_folder/start_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/user_settings/user_settings.h"

namespace start_folder {

namespace {

const char* const kKey = "files/lastFolder";

}  // namespace

QString choose(const QString& lastUsed, const QString& documents) {
  if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir()) return lastUsed;
  return documents;
}

QString folder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Without a usable documents folder the home folder stands in.
  if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
  return choose(user_settings::value(kKey), documents);
}

void rememberFileIn(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  const QFileInfo file(chosenFile);
  // Only the folder is kept, with native separators.
  user_settings::setValue(kKey, QDir::toNativeSeparators(file.absolutePath()));
}

}  // namespace start_folder
