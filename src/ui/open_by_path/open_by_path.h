#pragma once
// Opening a project without the open-file dialog: a path given when the program starts (what
// a file association or a desktop launcher passes) and a project file dropped on the window.
// Both end in MainCubit::loadPath, which does what 불러오기 does after its dialog.

#include <QObject>
#include <QString>
#include <optional>

class MainCubit;
class QMimeData;
class QWidget;

namespace open_by_path {

// Opens `path` once the event loop runs, so that the window is on screen before the
// unsaved-changes question or the error dialog can appear over it.
void openLater(MainCubit& mainCubit, const QString& path, QObject* context);

// The one local file with the extension .json (any case) that a drag carries; nothing for
// anything else (several files, other files, remote addresses).
std::optional<QString> projectFileOf(const QMimeData& mime);

}  // namespace open_by_path

// Lets a project file be dropped anywhere on `window`, fields included, and refuses every
// other dropped file there (a text field would otherwise take a file's path as its text).
// Drags without files (text between fields) are left to the widgets.
class ProjectDropFilter : public QObject {
 public:
  ProjectDropFilter(MainCubit& mainCubit, QWidget* window);
  ~ProjectDropFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainCubit& mainCubit_;
  QWidget* window_;
};
