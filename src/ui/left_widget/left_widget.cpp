/*
 * Builds the fixed-width left panel of two dark cards: the mini-map list with add, delete and
 * settings buttons, and below a divider the contents list with add, delete and locate buttons,
 * which takes the remaining height. Buttons and row callbacks only call MainCubit; each snapshot
 * then comes back through setState, which passes both pin lists to the two PinListModels. marks_
 * holds the shared selected and found sets; setState and setFoundPins each replace one set and
 * tell the models the old and the new one, so only rows whose marks changed are repainted.
 */
#include "ui/left_widget/left_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "canvas/material_icons.h"
#include "ui/left_widget/mini_map_setting_dialog.h"
#include "ui/left_widget/pin_list_view.h"
#include "ui/navigator_key.h"

namespace {

constexpr int kPanelWidth = 250;
constexpr int kMiniMapListHeight = 65;
const QColor kPanelColor(0x21, 0x21, 0x21);

// A section's rounded dark card.
class SectionCard : public QFrame {
 public:
  explicit SectionCard(QWidget* parent = nullptr) : QFrame(parent) {
    setObjectName("sectionCard");
    setStyleSheet("#sectionCard { background-color: #2c2c2c; border-radius: 15px; }");
  }
};

// An icon button in its own small dark card, 50 pixels wide.
QToolButton* makeButton(const QString& glyphName, const char* objectName) {
  auto* button = new QToolButton();
  button->setObjectName(objectName);
  button->setFixedSize(50, 36);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  QIcon icon;
  icon.addPixmap(material_icons::pixmap(glyphName, 20, Qt::white), QIcon::Normal);
  icon.addPixmap(material_icons::pixmap(glyphName, 20, QColor(255, 255, 255, 70)), QIcon::Disabled);
  button->setIcon(icon);
  button->setIconSize(QSize(20, 20));
  button->setStyleSheet(
      "QToolButton { background-color: #1a1a1a; border: none; border-radius: 8px; }"
      "QToolButton:hover { background-color: #383838; }"
      "QToolButton:pressed { background-color: #454545; }");
  return button;
}

// Returns the index of the last pin of `list` that is in `sel`, setting `found`; with none,
// `found` is false and the result is the list size. Example: list A B C D with B and D selected
// gives 3.
std::size_t lastSelectedContents(const ContentsPinList& list, const PinList& sel, bool* found) {
  // A set, so that a long list with many pins selected is one pass, not one per pin.
  std::unordered_set<const Pin*> selected;
  selected.reserve(sel.size());
  for (const PinPtr& pin : sel) selected.insert(pin.get());
  // Counts down from the size, decrementing before the body, so i runs size-1 to 0 and stops at 0
  // without wrapping the unsigned index.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (selected.count(list[i].get()) != 0) {
      *found = true;
      return i;
    }
  }
  *found = false;
  return list.size();
}

}  // namespace

LeftWidget::LeftWidget(MainCubit& mainCubit, QWidget* parent) : QWidget(parent), mainCubit_(mainCubit) {
  setObjectName("leftWidget");
  setFixedWidth(kPanelWidth);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kPanelColor);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);

  // Mini-map section.
  auto* miniCard = new SectionCard();
  auto* miniLayout = new QVBoxLayout(miniCard);
  miniLayout->setContentsMargins(6, 6, 6, 6);
  miniLayout->setSpacing(6);
  miniMapList_ = new PinListView(PinListModel::Kind::miniMap, false);
  miniMapList_->setObjectName("miniMapList");
  miniMapList_->setFixedHeight(kMiniMapListHeight);
  miniLayout->addWidget(miniMapList_);
  auto* miniButtons = new QHBoxLayout();
  miniButtons->setSpacing(6);
  miniMapAdd_ = makeButton("add", "miniMapAddButton");
  miniMapDelete_ = makeButton("delete", "miniMapDeleteButton");
  settings_ = makeButton("settings", "miniMapSettingsButton");
  miniButtons->addWidget(miniMapAdd_);
  miniButtons->addWidget(miniMapDelete_);
  // The stretch pushes the settings button to the right edge, apart from add and delete.
  miniButtons->addStretch(1);
  miniButtons->addWidget(settings_);
  miniLayout->addLayout(miniButtons);
  layout->addWidget(miniCard);

  auto* divider = new QFrame();
  divider->setObjectName("divider");
  divider->setFixedHeight(1);
  divider->setStyleSheet("background-color: #5a5a5a;");
  layout->addWidget(divider);

  // Contents section, taking the remaining height.
  auto* contentsCard = new SectionCard();
  auto* contentsLayout = new QVBoxLayout(contentsCard);
  contentsLayout->setContentsMargins(6, 6, 6, 6);
  contentsLayout->setSpacing(6);
  contentsList_ = new PinListView(PinListModel::Kind::contents, true);
  contentsList_->setObjectName("contentsList");
  contentsLayout->addWidget(contentsList_, 1);
  auto* contentsButtons = new QHBoxLayout();
  contentsButtons->setSpacing(6);
  contentsAdd_ = makeButton("add", "contentsAddButton");
  contentsDelete_ = makeButton("delete", "contentsDeleteButton");
  locate_ = makeButton("my_location", "locateButton");
  contentsButtons->addWidget(contentsAdd_);
  contentsButtons->addWidget(contentsDelete_);
  contentsButtons->addWidget(locate_);
  contentsButtons->addStretch(1);
  contentsLayout->addLayout(contentsButtons);
  // Stretch factor 1 gives this card all height the mini-map card and divider leave.
  layout->addWidget(contentsCard, 1);

  // Row actions. The rows' pins are the ones last shown.
  for (PinListView* list : {miniMapList_, contentsList_}) {
    // The index is a row of the model's last setPins; pinAt gives null for a row out of range, so
    // a stale index does nothing.
    list->onRowClicked = [this, list](int i) {
      if (PinPtr pin = list->pinModel()->pinAt(i)) mainCubit_.setSelPin(pin);
    };
    list->onNumberClicked = [this, list](int i) {
      if (PinPtr pin = list->pinModel()->pinAt(i)) toggle(pin);
    };
  }
  contentsList_->onReorder = [this](int oldIndex, int dropIndex) {
    // The rows are refreshed on every snapshot, so the positions fit the live list; a bad
    // pair must not reach the owner, which would refuse it with an exception.
    const auto size = static_cast<int>(mainCubit_.state().contentsPinList->size());
    // The drop index may equal the size (a drop after the last row) while the old index must be a
    // real row: with 4 pins, old 0 to 3 and drop 0 to 4 pass.
    if (oldIndex < 0 || oldIndex >= size || dropIndex < 0 || dropIndex > size) return;
    mainCubit_.reorderContentsPin(static_cast<std::size_t>(oldIndex), static_cast<std::size_t>(dropIndex));
    contentsList_->scrollToPosition(dropIndex);
  };

  connect(contentsAdd_, &QToolButton::clicked, this, &LeftWidget::addContentsPin);
  connect(miniMapAdd_, &QToolButton::clicked, this, &LeftWidget::addMiniMapPin);
  // Both delete buttons make the same argument-free call; which pins go is left to MainCubit.
  connect(contentsDelete_, &QToolButton::clicked, this, [this] { mainCubit_.deletePin(); });
  connect(miniMapDelete_, &QToolButton::clicked, this, [this] { mainCubit_.deletePin(); });
  connect(locate_, &QToolButton::clicked, this, &LeftWidget::locate);
  connect(settings_, &QToolButton::clicked, this, &LeftWidget::showMiniMapSettingDlg);

  // Fills the panel from the current state so it is not empty before the first snapshot arrives.
  setState(mainCubit_.state());
}

void LeftWidget::setFoundPins(std::unordered_set<const Pin*> found) {
  const PinSet& shown = *marks_.found;
  // Sets hold no duplicates, so equal sizes with every new pin already shown mean the same set;
  // then no row is told anything.
  if (found.size() == shown.size() &&
      std::all_of(found.begin(), found.end(), [&](const Pin* pin) { return shown.contains(pin); }))
    return;
  // A fresh set rather than an edit of the shown one: the models hold the old set through their
  // copy of the marks, and the change is told as old set against new.
  auto lit = std::make_shared<PinSet>();
  for (const Pin* pin : found) lit->insert(pin);
  PinMarks marks = marks_;
  marks.found = std::move(lit);
  const std::shared_ptr<const PinSet> before = marks_.found;  // alive while the rows are told
  setMarks(marks, MarkChange{before.get(), marks.found.get()});
}

void LeftWidget::setMarks(const PinMarks& marks, const MarkChange& changed) {
  // Each model compares the two sets of the change with its own rows to find which rows to
  // repaint.
  marks_ = marks;
  contentsList_->pinModel()->setMarks(marks_, changed);
  miniMapList_->pinModel()->setMarks(marks_, changed);
}

void LeftWidget::setState(const MainState& state) {
  // The rows follow the lists by pin identity: a snapshot that changes one pin repaints one
  // row, and one that changes no list and no selection (a zoom step) touches no row.
  const PinList& sel = *state.selPinList;
  // The four-iterator form also compares lengths, and order counts: B A after A B is a change and
  // rebuilds the selected set.
  const bool sameSelection = std::equal(sel.begin(), sel.end(), selection_.begin(), selection_.end(),
                                        [](const PinPtr& a, const Pin* b) { return a.get() == b; });
  // Left empty when the selection is unchanged, so the models look for no marked rows and only the
  // list diff is told.
  MarkChange changed;
  const std::shared_ptr<const PinSet> before = marks_.selected;  // alive while the rows are told
  if (!sameSelection) {
    selection_.clear();
    selection_.reserve(sel.size());
    for (const PinPtr& pin : sel) selection_.push_back(pin.get());
    auto selected = std::make_shared<const PinSet>(sel);
    changed = MarkChange{before.get(), selected.get()};
    marks_.selected = std::move(selected);
  }
  contentsList_->pinModel()->setPins(*state.contentsPinList, marks_, changed);
  miniMapList_->pinModel()->setPins(*state.miniMapPinList, marks_, changed);

  // The mini-map add button is disabled exactly when there is one mini-map pin.
  miniMapAdd_->setEnabled(state.miniMapPinList->size() != 1);
  const bool anySelected = !sel.empty();
  miniMapDelete_->setEnabled(anySelected);
  contentsDelete_->setEnabled(anySelected);
  locate_->setEnabled(anySelected);
}

void LeftWidget::toggle(const PinPtr& pin) {
  // A number click flips one pin's membership in the selection, keeping the rest, unlike a row
  // click.
  if (containsPin(*mainCubit_.state().selPinList, pin.get()))
    mainCubit_.removeSelPin(pin);
  else
    mainCubit_.addSelPin(pin);
}

void LeftWidget::addContentsPin() {
  bool found = false;
  const std::size_t last =
      lastSelectedContents(*mainCubit_.state().contentsPinList, *mainCubit_.state().selPinList, &found);
  // Inserts just after the last selected contents pin, else at the end: with the pin at index 2
  // selected the new one goes to 3; with only a mini-map pin selected, to the end.
  const std::size_t position = found ? last + 1 : mainCubit_.state().contentsPinList->size();
  const Point org = mainCubit_.state().mapOrgPt;
  // A new 100 by 100 pin placed at the map origin point of the current state.
  mainCubit_.insertContentsPin(position, ContentsPin::create(Rect::fromLTWH(org.x, org.y, 100, 100)));
  // The position was worked out before the insert, so it is the new pin's row.
  contentsList_->scrollToPosition(static_cast<int>(position));
}

void LeftWidget::addMiniMapPin() {
  const Point org = mainCubit_.state().mapOrgPt;
  mainCubit_.addMiniMapContentsPin(MiniMapPin::create(Rect::fromLTWH(org.x, org.y, 100, 100)));
}

void LeftWidget::locate() {
  bool found = false;
  const std::size_t last =
      lastSelectedContents(*mainCubit_.state().contentsPinList, *mainCubit_.state().selPinList, &found);
  // Nothing happens when no contents pin is selected, for instance when only the mini-map pin is.
  if (found) contentsList_->scrollToPosition(static_cast<int>(last));
}

void LeftWidget::showMiniMapSettingDlg() {
  // Runs the dialog over the navigator's window; its answer is ignored since the opacity is stored
  // when the field commits.
  MiniMapSettingDialog dialog(navigator_key::window());
  dialog.run();
}
