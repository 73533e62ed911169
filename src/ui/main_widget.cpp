#include "ui/main_widget.h"

#include <QApplication>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/checks/reveal_problem.h"
#include "ui/edit_commands/edit_commands.h"
#include "ui/input_widget/press_commits_field.h"
#include "ui/keyboard_actions.h"
#include "ui/left_widget/left_widget.h"
#include "ui/navigator_key.h"
#include "ui/open_by_path/open_by_path.h"
#include "ui/palette/app_commands.h"
#include "ui/palette/command_palette.h"
#include "ui/placement/placement_tools.h"
#include "ui/right_widget/right_widget.h"
#include "ui/route/route_tools.h"
#include "ui/status_bar/status_bar_widget.h"
#include "ui/top_widget/top_widget.h"

namespace {

const QColor kDark(0x21, 0x21, 0x21);

// A plain area in the dark colour of the bars.
class DarkArea : public QWidget {
 public:
  explicit DarkArea(QWidget* parent, bool topLine = false) : QWidget(parent), topLine_(topLine) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kDark);
    if (topLine_) p.fillRect(QRectF(0, 0, width(), 1.0 / devicePixelRatioF()), Qt::white);
  }

 private:
  bool topLine_;
};

}  // namespace

MainWidget::MainWidget(MainCubit& mainCubit, QWidget* parent) : QWidget(parent), mainCubit_(mainCubit) {
  setObjectName("mainWidget");

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The focus holder sits first in the content so that it takes the focus when the window
  // first shows and the keys work before anything has been clicked.
  QWidget* focusNode = hotKeyFocusNode();
  focusNode->setParent(this);
  focusNode->show();
  column->addWidget(focusNode);

  topWidget_ = new TopWidget(mainCubit_, commands_, this);
  column->addWidget(topWidget_);

  auto* workHolder = new QWidget(this);
  workHolder->setObjectName("workArea");
  workArea_ = new QStackedLayout(workHolder);
  emptyArea_ = new DarkArea(workHolder);
  emptyArea_->setObjectName("emptyArea");
  workArea_->addWidget(emptyArea_);
  column->addWidget(workHolder, 1);

  bottomBar_ = new DarkArea(this, /*topLine=*/true);
  bottomBar_->setObjectName("bottomBar");
  bottomBar_->setFixedHeight(kBottomBarHeight);
  column->addWidget(bottomBar_);
  statusBar_ = installStatusBar(mainCubit_, bottomBar_);
  // A chosen problem: its pin is selected, and the pin list shows it as the locate button does.
  connect(statusBar_, &StatusBarWidget::problemActivated, this, [this](const CheckProblem& problem) {
    if (revealProblem(mainCubit_, problem) && leftWidget_) leftWidget_->locateButton()->click();
  });

  new PressCommitsField(this);
  new ProjectDropFilter(mainCubit_, this);

  // The parts the commands work through, the table of every command, and the keys bound
  // from it (last: the table is complete by then).
  editCommands_ = new EditCommands(mainCubit_, *this);
  new CommandPalette(mainCubit_, *this, commands_);
  placementTools_ = new PlacementTools(mainCubit_, *this);
  routeTools_ = new RouteTools(mainCubit_, *this);
  registerAppCommands(commands_, mainCubit_, *this);
  new KeyboardActions(mainCubit_, *this, commands_);

  subscription_ = mainCubit_.subscribe([this](const MainState& state) { setState(state); });
  setState(mainCubit_.state());
}

MainWidget::~MainWidget() {
  // A field being edited commits when it loses the focus. That must happen now, while this
  // window and the helpers that follow the editor state are whole, and not half way through
  // the widgets' teardown, where the commit's snapshot would reach them.
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && isAncestorOf(focus)) focus->clearFocus();
  mainCubit_.unsubscribe(subscription_);
  // The focus holder lives for the whole run; it must outlive this window.
  if (QWidget* node = hotKeyFocusNode(); node->parent() == this) node->setParent(nullptr);
}

QWidget* MainWidget::hotKeyFocusNode() { return navigator_key::hotKeyFocusNode(); }

bool MainWidget::canvasGestureInProgress() const {
  return centerWidget_ && centerWidget_->objWidget()->gestureInProgress();
}

void MainWidget::setState(const MainState& state) {
  topWidget_->setState(state);
  // filePath never becomes empty again once set, so the panels are made once and then
  // refreshed in place.
  if (!state.filePath.empty() && !panelRow_) createPanels();
  if (panelRow_) {
    leftWidget_->setState(state);
    centerWidget_->setState(state);
    rightWidget_->setState(state);
  }
  workArea_->setCurrentWidget(state.filePath.empty() || !panelRow_ ? emptyArea_ : panelRow_);
}

void MainWidget::createPanels() {
  panelRow_ = new QWidget(workArea_->parentWidget());
  panelRow_->setObjectName("panelRow");
  auto* row = new QHBoxLayout(panelRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  leftWidget_ = new LeftWidget(mainCubit_, panelRow_);
  centerWidget_ = new CenterWidget(mainCubit_, panelRow_);
  rightWidget_ = new RightWidget(mainCubit_, panelRow_);
  row->addWidget(leftWidget_);
  row->addWidget(centerWidget_, 1);
  row->addWidget(rightWidget_);
  connect(centerWidget_->objWidget(), &ObjWidget::pointerMapPointChanged, statusBar_, &StatusBarWidget::showPointer);
  workArea_->addWidget(panelRow_);
}

void MainWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    hotKeyFocusNode()->setFocus(Qt::OtherFocusReason);
  }
}

void MainWidget::closeEvent(QCloseEvent* event) {
  // A second request while the first is still asking (its dialogs run their own event loop)
  // is dropped; the first one decides.
  if (closing_) {
    event->ignore();
    return;
  }
  closing_ = true;
  const bool close = mainCubit_.closeConfirmAndSave();
  closing_ = false;
  if (close)
    event->accept();
  else
    event->ignore();
}
