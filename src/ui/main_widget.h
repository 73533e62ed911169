#pragma once
// The main window: the top bar, the work area (an empty dark area until a project is open,
// then the pin list, the canvas and the property panel side by side) and the bottom bar.
// It holds the window's command table (every command, its key, the menu's entries), binds
// the keys from it and answers the window's close request.

#include <QWidget>

#include "core/commands/command_registry.h"
#include "core/main_cubit.h"
#include "core/main_state.h"

class CenterWidget;
class EditCommands;
class LeftWidget;
class PlacementTools;
class QStackedLayout;
class RightWidget;
class RouteTools;
class StatusBarWidget;
class TopWidget;

class MainWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBottomBarHeight = 35;

  explicit MainWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
  ~MainWidget() override;

  // The focus holder that carries the window's keys.
  static QWidget* hotKeyFocusNode();
  // A pointer gesture on the canvas (band, move, resize, rotate, pan, tape) is between its
  // press and its release. Commands do not wait for it: one that changes the document or the
  // selection ends it unwritten (the canvas drops it), and its release does nothing.
  bool canvasGestureInProgress() const;

  TopWidget* topWidget() const { return topWidget_; }
  // The empty dark area shown while no project is open.
  QWidget* emptyArea() const { return emptyArea_; }
  // The row of the three panels; null until a project is first opened.
  QWidget* panelRow() const { return panelRow_; }
  LeftWidget* leftWidget() const { return leftWidget_; }
  CenterWidget* centerWidget() const { return centerWidget_; }
  RightWidget* rightWidget() const { return rightWidget_; }
  QWidget* bottomBar() const { return bottomBar_; }
  StatusBarWidget* statusBar() const { return statusBar_; }
  EditCommands* editCommands() const { return editCommands_; }
  PlacementTools* placementTools() const { return placementTools_; }
  RouteTools* routeTools() const { return routeTools_; }

  // Every command of the window: the menu, the palette, the key sheet and the keys use it.
  CommandRegistry& commands() { return commands_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setState(const MainState& state);
  void createPanels();

  MainCubit& mainCubit_;
  int subscription_ = 0;
  bool closing_ = false;
  bool shownOnce_ = false;

  TopWidget* topWidget_;
  QStackedLayout* workArea_;
  QWidget* emptyArea_;
  QWidget* panelRow_ = nullptr;
  LeftWidget* leftWidget_ = nullptr;
  CenterWidget* centerWidget_ = nullptr;
  RightWidget* rightWidget_ = nullptr;
  QWidget* bottomBar_;
  StatusBarWidget* statusBar_;
  EditCommands* editCommands_;
  PlacementTools* placementTools_;
  RouteTools* routeTools_;
  CommandRegistry commands_;
};
