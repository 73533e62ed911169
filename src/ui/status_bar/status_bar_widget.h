#pragma once
// The text of the bottom bar: at the left the map point under the pointer (and its world
// position in metres when the map has a scale), at the right the pin counts, the size of a
// single selected pin, and the problem counter that opens the checks dialog. It draws no
// background of its own, so the bar keeps its fill and its white line.
//
// The pointer position arrives straight from the canvas surface: moving the pointer changes
// this widget's text only, never the editor state.

#include <QMap>
#include <QWidget>
#include <optional>

#include "core/checks/checks.h"
#include "core/geometry.h"
#include "core/main_cubit.h"
#include "core/main_state.h"

class CheckRunner;
class MapScaleWatcher;
class QLabel;
class QToolButton;

class StatusBarWidget : public QWidget {
  Q_OBJECT
 public:
  StatusBarWidget(MainCubit& mainCubit, CheckRunner& checkRunner, MapScaleWatcher& scaleWatcher,
                  QWidget* parent = nullptr);
  ~StatusBarWidget() override;

  QLabel* positionLabel() const { return position_; }
  QLabel* countsLabel() const { return counts_; }
  QToolButton* checksButton() const { return checks_; }
  QLabel* noticeLabel() const { return notice_; }
  CheckRunner& checkRunner() const { return checkRunner_; }

 public slots:
  // The map point under the pointer; nullopt when the pointer left the canvas.
  void showPointer(std::optional<Point> mapPt);
  // Opens the checks dialog; a chosen row is handed on through problemActivated.
  void showChecksDialog();
  // A warning that stays until its source takes it back (an empty text): recovery copies
  // that cannot be written, a project file changed or removed by another program.
  void setNotice(const QString& source, const QString& text);

 signals:
  void problemActivated(const CheckProblem& problem);

 private:
  void setState(const MainState& state);
  void refreshPosition();
  void refreshCounts();
  void refreshChecks();

  MainCubit& mainCubit_;
  CheckRunner& checkRunner_;
  MapScaleWatcher& scaleWatcher_;
  int subscription_ = 0;
  MainState state_;
  std::optional<Point> pointer_;

  QLabel* position_;
  QLabel* counts_;
  QToolButton* checks_;
  QLabel* notice_;
  QMap<QString, QString> notices_;
};

// A button of the bottom bar in its look (the bar's text colour on dark, outlined); a
// checkable one is lit, white on the accent, while it is on.
QToolButton* makeBarButton(QWidget* parent, const char* name, const QString& text, const QString& tip,
                           bool checkable = true);

// Puts the status bar into the bottom bar, with the check runner (file checks decoded by
// Qt's image readers) and the map scale lookup it shows, all owned by the bar.
StatusBarWidget* installStatusBar(MainCubit& mainCubit, QWidget* bottomBar);
