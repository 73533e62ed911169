/*
 * Turns a map description file into a background image path and then measures that image without
 * blocking the dialog. mapDescriptionImage reads the description beside the project file, checks
 * that it is a mapping, takes its image and applies the relative-path rule of a picked image; it
 * stops at the first failure with that step's error text. takeMapDescription puts the path into
 * the dialog's working copy, decodes the image on a worker thread and writes the measured size
 * back when the worker finishes.
 */
#include "ui/center_widget/map_description_pick.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "canvas/qt_map_folder.h"
#include "core/map_meta/map_meta.h"
#include "core/path_rules/path_rules.h"
#include "core/pick_path.h"
#include "ui/center_widget/background_setting_dialog.h"
#include "ui/navigator_key.h"

MapDescriptionImage mapDescriptionImage(const std::string& metaPath, const std::string& projectFilePath,
                                        const std::string& cwd) {
  MapDescriptionImage result;
  const std::string fullPath = path_rules::join(path_rules::folderPart(projectFilePath), metaPath);
  QtMapFolder folder;
  const auto text = folder.readText(fullPath);
  if (!text) {
    result.error = "지도 설명 파일('" + fullPath + "')을 읽을 수 없습니다.";
    return result;
  }
  if (!isMapMetaMapping(*text)) {
    result.error = "지도 설명 파일('" + fullPath + "')을 해석할 수 없습니다. YAML 형식이 아닙니다.";
    return result;
  }
  const auto image = mapMetaImagePath(fullPath, *text, folder);
  if (!image) {
    result.error = "지도 설명 파일('" + fullPath + "')에 이미지(image)가 없습니다.";
    return result;
  }
  // The same rule as a picked image: beside or below the project file.
  const PickResult pick = pickRelativePath(*image, projectFilePath, cwd);
  if (!pick.accepted) {
    result.error = pick.error;
    return result;
  }
  // ok is set only after every check passes, so each early return leaves it false with error
  // filled in.
  result.ok = true;
  result.imagePath = pick.path;
  return result;
}

void takeMapDescription(BackgroundSettingDialog& dialog, const std::string& metaPath) {
  const MapDescriptionImage taken = mapDescriptionImage(metaPath, dialog.filePath(), QDir::currentPath().toStdString());
  if (!taken.ok) {
    navigator_key::host().showErrorDlg(taken.error);
    return;
  }
  // The path goes into the working copy before measuring starts; if measuring fails, the handler
  // below writes nothing, so the path stays with the size it had.
  dialog.setWorkBackground(dialog.workBackground()->copyWith(std::nullopt, std::nullopt, taken.imagePath));

  // The card deletes itself when closed, so the handler holds it through a QPointer that turns
  // null once it is gone.
  auto* progress = new ProgressDialog(&dialog);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->setMessage("loading...");
  progress->open();
  const QString path =
      QString::fromStdString(path_rules::join(path_rules::folderPart(dialog.filePath()), taken.imagePath));
  // Both the watcher's parent and the connection's context are the dialog, so the handler is not
  // run after the dialog is destroyed.
  auto* watcher = new QFutureWatcher<ImageSizeResult>(&dialog);
  QObject::connect(
      watcher, &QFutureWatcherBase::finished, &dialog,
      [dialog = QPointer<BackgroundSettingDialog>(&dialog), watcher, progress = QPointer<ProgressDialog>(progress)] {
        const ImageSizeResult result = watcher->result();
        // deleteLater is used because the watcher is the sender whose signal is being handled.
        watcher->deleteLater();
        if (result.ok && dialog) {
          if (progress) progress->setMessage(QString("width: %1, height: %2").arg(result.width).arg(result.height));
          dialog->setWorkBackground(dialog->workBackground()->copyWith(result.width, result.height));
        } else if (progress) {
          progress->setMessage(result.error);
        }
        // The card stays up for one second after showing either the size or the error.
        if (progress) progress->closeLater(1000);
      });
  // The future is set only after the connection exists, so a result that is ready at once still
  // reaches the handler.
  watcher->setFuture(QtConcurrent::run(readImageSize, path));
}
