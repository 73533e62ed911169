#include "ui/top_widget/top_widget.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWidgetAction>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "canvas/material_icons.h"
#include "core/pick_path.h"
#include "ui/app_look/menu_fit.h"
#include "ui/recovery/exit_keeper.h"

namespace {

const QColor kBarColor(0x21, 0x21, 0x21);
const QColor kCardColor(0x42, 0x42, 0x42);
const QColor kMenuIconColor(0x61, 0x61, 0x61);
constexpr int kEntryHeight = 48;
constexpr int kDividerHeight = 16;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The version entry of the open-project menu: its click opens the download page and, unlike
// a plain action, leaves the menu open.
class VersionEntry : public QLabel {
 public:
  VersionEntry(const QString& text, std::function<void()> onClick) : QLabel(text), onClick_(std::move(onClick)) {
    setObjectName("versionEntry");
    setFixedHeight(kEntryHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      onClick_();
      event->accept();
      return;
    }
    QLabel::mouseReleaseEvent(event);
  }
  // Swallowed so that QMenu does not take the press as a click on an empty spot.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

 private:
  std::function<void()> onClick_;
};

// The project path. It asks for the room of the whole path but takes whatever the bar has
// left, eliding the middle of the path to fit: a long path never widens the window (the
// full path stays in the tooltip).
class PathLabel : public QLabel {
 public:
  explicit PathLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
    setContentsMargins(8, 0, 8, 0);  // clear of the menu card when the room is tight
  }
  void setFullText(const QString& text) {
    full_ = text;
    updateGeometry();
    showElided();
  }
  QSize sizeHint() const override {
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(full_) + 1 + m.left() + m.right(), QLabel::sizeHint().height());
  }
  QSize minimumSizeHint() const override {
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), QLabel::minimumSizeHint().height());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    showElided();
  }

 private:
  void showElided() {
    // A path that fits is shown exactly as it is (no measuring slack can cut it).
    const int room = contentsRect().width();
    setText(fontMetrics().horizontalAdvance(full_) < room ? full_
                                                          : fontMetrics().elidedText(full_, Qt::ElideMiddle, room));
  }
  QString full_;
};

}  // namespace

TopWidget::TopWidget(MainCubit& mainCubit, const CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), mainCubit_(mainCubit), commands_(commands) {
  setObjectName("topWidget");
  setFixedHeight(kHeight);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);

  // The more-options button on its small dark card.
  auto* card = new QWidget(this);
  card->setObjectName("menuCard");
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet("#menuCard { background-color: #424242; border-radius: 4px; }");
  auto* cardLayout = new QHBoxLayout(card);
  cardLayout->setContentsMargins(0, 0, 0, 0);
  menuButton_ = new QToolButton(card);
  menuButton_->setObjectName("menuButton");
  menuButton_->setIcon(material_icons::icon("more_vert", Qt::white, 24));
  menuButton_->setIconSize(QSize(24, 24));
  menuButton_->setFixedSize(36, 36);
  menuButton_->setAutoRaise(true);
  menuButton_->setFocusPolicy(Qt::NoFocus);
  menuButton_->setCursor(Qt::PointingHandCursor);
  menuButton_->setStyleSheet(
      "QToolButton { border: none; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); border-radius: 4px; }");
  cardLayout->addWidget(menuButton_);
  connect(menuButton_, &QToolButton::clicked, this, &TopWidget::openMenu);

  pathLabel_ = new PathLabel(this);
  pathLabel_->setObjectName("pathLabel");
  QFont font = pathLabel_->font();
  font.setPixelSize(15);
  font.setWeight(QFont::Normal);
  pathLabel_->setFont(font);
  QPalette palette = pathLabel_->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  pathLabel_->setPalette(palette);

  // Left: the menu; middle: the path, centred in the room that is left; right: nothing.
  layout->addWidget(card, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  layout->addWidget(pathLabel_, 0, Qt::AlignVCenter);
  layout->addStretch(1);

  setState(mainCubit_.state());
}

QString TopWidget::versionText() { return QStringLiteral(PINMAP_VERSION); }

void TopWidget::setState(const MainState& state) {
  if (state.filePath.empty()) {
    static_cast<PathLabel*>(pathLabel_)->setFullText(QString());
    pathLabel_->setToolTip(QString());
    pathLabel_->hide();
    return;
  }
  static_cast<PathLabel*>(pathLabel_)->setFullText(QString::fromStdString(projectPathLabel(state.filePath)));
  pathLabel_->setToolTip(QString::fromStdString(state.filePath));
  pathLabel_->show();
  // Lays the bar out now, so the label is elided to its room before anything reads or paints it.
  layout()->activate();
}

void TopWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBarColor);
  // One physical pixel, whatever the screen's scale.
  const qreal line = 1.0 / devicePixelRatioF();
  p.fillRect(QRectF(0, height() - line, width(), line), Qt::white);
}

void TopWidget::openMenu() {
  if (menu_) menu_->close();
  auto* menu = new QMenu(this);
  menu->setObjectName("topMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  buildMenu(*menu, !mainCubit_.filePath().empty());
  // On a scaled screen too short for the whole menu, smaller entries keep it one column.
  int entries = 0;
  int dividers = 0;
  for (QAction* action : menu->actions()) (action->isSeparator() ? dividers : entries)++;
  QScreen* screen = menuButton_->screen();
  const menu_fit::Heights heights =
      screen ? menu_fit::fit({kEntryHeight, kDividerHeight}, entries, dividers, 16,
                             screen->availableGeometry().height(), screen->devicePixelRatio())
             : menu_fit::Heights{kEntryHeight, kDividerHeight};
  if (auto* version = menu->findChild<QLabel*>("versionEntry")) version->setFixedHeight(heights.entry);
  menu->setStyleSheet(QString("QMenu { background-color: white; padding: 8px 0; }"
                              "QMenu::item { height: %1px; padding: 0 24px 0 16px; color: #212121; }"
                              "QMenu::item:selected { background-color: #eeeeee; }"
                              "QMenu::icon { padding-left: 16px; }"
                              "QMenu::separator { height: 1px; margin: %2px 0 %3px 0; background: #e0e0e0; }"
                              "QLabel#versionEntry { padding: 0 24px 0 33px; color: #212121; }"
                              "QLabel#versionEntry:hover { background-color: #eeeeee; }")
                          .arg(heights.entry)
                          .arg((heights.divider - 1) / 2)
                          .arg(heights.divider - 1 - (heights.divider - 1) / 2));
  menu_ = menu;
  menu->popup(menuButton_->mapToGlobal(QPoint(0, 0)));
}

void TopWidget::buildMenu(QMenu& menu, bool projectOpen) {
  // The entries in order: a command of the table with its icon, or a divider (no id).
  // The undo and redo entries show their counts and their keys.
  enum class Count { none, undo, redo };
  struct Entry {
    const char* id;
    const char* icon;
    Count count = Count::none;
  };
  static const Entry kClosed[] = {
      {"app.version", nullptr},     {}, {"file.new", "note_add"},    {},
      {"file.open", "folder_open"}, {}, {"app.exit", "exit_to_app"},
  };
  static const Entry kOpen[] = {
      {"app.version", nullptr},
      {},
      {"file.new", "note_add"},
      {},
      {"file.open", "folder_open"},
      {},
      {"file.save", "save"},
      {"file.saveAs", "save_as"},
      {},
      {"edit.undo", "undo", Count::undo},
      {"edit.redo", "redo", Count::redo},
      {},
      {"contents.import", "input"},
      {"contents.export", "output"},
      {},
      {"miniMap.import", "output"},  // the same arrow out of a box as the exports
      {"miniMap.export", "output"},
      {},
      {"app.exit", "exit_to_app"},
  };
  for (const Entry& entry : projectOpen ? std::span<const Entry>(kOpen) : std::span<const Entry>(kClosed)) {
    if (entry.id == nullptr) {
      menu.addSeparator();
      continue;
    }
    const Command* command = commands_.find(entry.id);
    if (command == nullptr) continue;
    QString text = QString::fromStdString(command->name);
    if (entry.count != Count::none)
      text += u("(%1)   ").arg(entry.count == Count::undo ? mainCubit_.undoCount() : mainCubit_.redoCount()) +
              QString::fromStdString(command->keys);
    const std::string id = command->id;
    // The open project's version entry opens the page from its own text line and leaves the
    // menu open.
    if (projectOpen && id == "app.version") {
      auto* version = new QWidgetAction(&menu);
      version->setText(text);
      version->setDefaultWidget(new VersionEntry(text, [this, id] { run(id); }));
      menu.addAction(version);
      continue;
    }
    QAction* action =
        entry.icon ? menu.addAction(material_icons::icon(entry.icon, kMenuIconColor), text) : menu.addAction(text);
    connect(action, &QAction::triggered, this, [this, id] { run(id); });
  }
}

void TopWidget::run(const std::string& id) {
  // Every entry is enabled; the commands report their own failures.
  if (const Command* command = commands_.find(id)) CommandRegistry::run(*command);
}

void TopWidget::openDownloadPage() {
  if (Host* host = mainCubit_.host()) host->openUrl(PINMAP_DOWNLOAD_URL);
}

void TopWidget::exitProcess() {
  // Ends the process here and now with status 0: no close handler, no question about
  // unsaved changes. A text field being edited commits first, as at every focus change, and
  // unsaved work goes into the recovery copy, which the next start offers back; only when
  // that copy cannot be written is the operator asked (저장 / 종료 / 취소). Only the C
  // streams are flushed so that no written line is lost.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  // When the copy cannot be written, the operator was asked and chose to stay.
  if (!exit_keeper::keep()) return;
  std::fflush(nullptr);
  std::_Exit(0);
}
