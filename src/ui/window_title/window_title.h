#pragma once
// The main window's title: the open project's file name, marked while it has unsaved
// changes, so that two editors side by side can be told apart in the taskbar.

#include <QObject>
#include <QString>
#include <QTimer>
#include <string>

class MainCubit;
class QWidget;

// "pinmap" with no project; "현장 지도.json • pinmap" when saved; "*현장 지도.json • pinmap"
// with unsaved changes (the mark Windows' own editors put before the name).
QString windowTitleText(const std::string& filePath, bool unsaved);

// Keeps `window`'s title up to date with the editor state. Comparing the document with the
// saved one costs a serialisation, so snapshots that come in a burst (a drag) are looked at
// together, a moment after the first of them.
class WindowTitle : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 150;

  WindowTitle(MainCubit& mainCubit, QWidget& window);
  ~WindowTitle() override;

  // Sets the title from the current state now.
  void refresh();

 private:
  MainCubit& mainCubit_;
  QWidget& window_;
  QTimer settle_;
  int subscription_ = 0;
};
