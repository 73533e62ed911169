#include "ui/open_by_path/open_by_path.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "core/main_cubit.h"

namespace open_by_path {

void openLater(MainCubit& mainCubit, const QString& path, QObject* context) {
  // Made absolute here, where the path enters: the project path is kept and shown.
  const std::string native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString();
  QTimer::singleShot(0, context, [&mainCubit, native] { mainCubit.loadPath(native); });
}

std::optional<QString> projectFileOf(const QMimeData& mime) {
  const QList<QUrl> urls = mime.urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  const QString file = urls.front().toLocalFile();
  if (!file.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) return std::nullopt;
  return file;
}

}  // namespace open_by_path

ProjectDropFilter::ProjectDropFilter(MainCubit& mainCubit, QWidget* window)
    : QObject(window), mainCubit_(mainCubit), window_(window) {
  // Qt hands a drag only to widgets that take drops; the window itself is the catch-all.
  window_->setAcceptDrops(true);
  qApp->installEventFilter(this);
}

ProjectDropFilter::~ProjectDropFilter() { qApp->removeEventFilter(this); }

bool ProjectDropFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != window_) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* mime = drop->mimeData();
  if (mime == nullptr || !mime->hasUrls()) return false;

  const std::optional<QString> file = open_by_path::projectFileOf(*mime);
  if (!file) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  // The open asks its questions in modal dialogs; they wait until the drop has finished.
  if (type == QEvent::Drop) open_by_path::openLater(mainCubit_, *file, window_);
  return true;
}
