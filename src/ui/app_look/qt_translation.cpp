/*
 * Installs Qt's own Korean translation. searchFolders gives the folders in order, and install
 * keeps the first translator that both loads and installs.
 */
#include "ui/app_look/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace qt_translation {

QStringList searchFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QTranslator* install(const QStringList& folders) {
  for (const QString& folder : folders) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ko"), folder) && QCoreApplication::installTranslator(translator))
      return translator;
    // A translator that failed is deleted, so only the installed one stays parented to the
    // application.
    delete translator;
  }
  return nullptr;
}

}  // namespace qt_translation
