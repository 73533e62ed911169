// Random operation sequences on the real main window: clicks and drags on the canvas, the pin
// lists and their buttons, typing into the property fields, the view toolbar and its dialogs,
// Ctrl+Z / Ctrl+Y, and the menu's commands with scripted dialog answers. After every action:
// no dialog is left open, the selection holds only pins of the document, the document is the
// history's current entry, and the menu's undo and redo counts are the history's. At the end,
// undoing everything gives back the document of the history's start (the last new, open or
// import) and redoing everything the last document. A failing seed prints its actions.

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/main_cubit.h"
#include "large_project.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/common/modal_dialog.h"
#include "ui/input_widget/input_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/left_widget/pin_list_view.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/right_widget/right_widget.h"
#include "ui/top_widget/top_widget.h"

namespace random_ops_test {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Texts typed into fields: numbers of every kind the fields meet, and things that are not.
const char* const kTexts[] = {"0",     "12.5", "-3",   "1e308", "-1e308", "abc", "",      "99999999999",
                              "0.004", "100",  "-0.0", "1,5",   "nan",    "inf", " 7 ",   "안내 데스크",
                              "45",    "-720", "0.5",  "250",   "3000",   "1",   "-0.001"};

class Session {
 public:
  explicit Session(unsigned seed) : random_(seed) {
    navigator_key::bind(&window_, &host_);
    window_.resize(1024, 640);
    window_.show();
    waitActive(&window_);
    preloadFiles();
    historyStart_ = cubit_.docJson();
    modalWatch_.setInterval(5);
    QObject::connect(&modalWatch_, &QTimer::timeout, [this] { onModal(); });
    modalWatch_.start();
  }
  ~Session() {
    modalWatch_.stop();
    while (QWidget* m = QApplication::activeModalWidget()) m->close();
    if (QMenu* menu = window_.topWidget()->menu()) menu->close();
    navigator_key::bind(nullptr, nullptr);
  }

  // Runs `count` random actions, checking after each. Returns the failure, if any.
  std::optional<std::string> run(int count) {
    act("새로 만들기", [this] { menuCommand(u("새로 만들기")); });
    if (auto failure = check()) return failure;
    for (int i = 0; i < count; ++i) {
      randomAction();
      if (auto failure = check()) return failure;
    }
    return finish();
  }

  std::string actions() const {
    std::ostringstream out;
    for (std::size_t i = 0; i < log_.size(); ++i) out << "  " << i << ": " << log_[i] << "\n";
    return out.str();
  }

 private:
  // ---- the actions ----

  void randomAction() {
    const int kind = pick(100);
    if (cubit_.filePath().empty() || kind < 8) return menuAction();
    if (kind < 30) return canvasAction();
    if (kind < 40) return pinCanvasDrag();
    if (kind < 55) return listAction();
    if (kind < 70) return fieldAction();
    if (kind < 80) return toolbarAction();
    if (kind < 92) return keyAction();
    return menuAction();
  }

  void canvasAction() {
    ObjWidget* canvas = window_.centerWidget()->objWidget();
    const QPointF a(pick(canvas->width()), pick(canvas->height()));
    const QPointF b(pick(canvas->width()), pick(canvas->height()));
    switch (pick(5)) {
      case 0: return act(describe("click canvas", a), [=, this] { drag(canvas, a, a, Qt::LeftButton, 0); });
      case 1: return act(describe("band canvas", a, b), [=, this] { drag(canvas, a, b, Qt::LeftButton, 4); });
      case 2: return act(describe("pan canvas", a, b), [=, this] { drag(canvas, a, b, Qt::RightButton, 3); });
      case 3: {
        const int angle = pick(2) ? 120 : -120;
        const bool shift = pick(2);
        return act(describe("wheel", a) + (angle > 0 ? " up" : " down") + (shift ? " shift" : ""),
                   [=, this] { wheel(canvas, a, angle, shift ? Qt::ShiftModifier : Qt::NoModifier); });
      }
      default: return act(describe("hover canvas", a), [=, this] { hover(canvas, a); });
    }
  }

  // A drag that starts on a pin's outline, corner or rotation handle (near the corners and
  // the top edge's middle), so that moves, resizes and rotations happen often.
  void pinCanvasDrag() {
    const PinList pins = cubit_.getPinList();
    if (pins.empty()) return canvasAction();
    const Pin& pin = *pins[static_cast<std::size_t>(pick(static_cast<int>(pins.size())))];
    const Rect r = pin.bound;
    const Point spots[] = {r.topLeft(),         {r.right, r.top},      {r.left, r.bottom},
                           {r.right, r.bottom}, {r.center().x, r.top}, {r.center().x, r.top - 30},
                           r.center(),          {r.left, r.center().y}};
    const Maper& maper = window_.centerWidget()->maper();
    const Point start = maper.lpToDp(spots[pick(8)]);
    ObjWidget* canvas = window_.centerWidget()->objWidget();
    const QPointF a(start.x + pick(5) - 2, start.y + pick(5) - 2);
    const QPointF b(a.x() + pick(301) - 150, a.y() + pick(301) - 150);
    act(describe("drag pin", a, b), [=, this] { drag(canvas, a, b, Qt::LeftButton, 3); });
  }

  void listAction() {
    LeftWidget* left = window_.leftWidget();
    switch (pick(8)) {
      case 0: return act("add contents pin", [=] { QTest::mouseClick(left->contentsAddButton(), Qt::LeftButton); });
      case 1: return act("add mini-map pin", [=] { QTest::mouseClick(left->miniMapAddButton(), Qt::LeftButton); });
      case 2:
        return act("delete (contents list)", [=] { QTest::mouseClick(left->contentsDeleteButton(), Qt::LeftButton); });
      case 3:
        return act("delete (mini-map list)", [=] { QTest::mouseClick(left->miniMapDeleteButton(), Qt::LeftButton); });
      case 4: return act("locate", [=] { QTest::mouseClick(left->locateButton(), Qt::LeftButton); });
      case 5: {
        const int text = pick(static_cast<int>(std::size(kTexts)));
        const bool yes = pick(2);
        return act(std::string("mini-map setting: \"") + kTexts[text] + (yes ? "\", 예" : "\", 아니오"), [=, this] {
          onNextModal([=](ModalDialog* d) { typeIntoDialog(d, 0, kTexts[text], yes); });
          QTest::mouseClick(left->settingsButton(), Qt::LeftButton);
        });
      }
      default: {
        const bool contents = pick(4) != 0;
        PinListView* list = contents ? left->contentsList() : left->miniMapList();
        if (list->rowCount() == 0) return listAction();
        const int row = pick(list->rowCount());
        const int how = contents ? pick(3) : pick(2);
        const std::string where = std::string(contents ? "contents" : "mini-map") + " row " + std::to_string(row);
        if (how == 0) return act("click " + where, [=] { clickRow(list, row, false); });
        if (how == 1) return act("toggle " + where, [=] { clickRow(list, row, true); });
        const int to = pick(list->rowCount() + 1);
        return act("reorder " + where + " to " + std::to_string(to), [=] { reorder(list, row, to); });
      }
    }
  }

  void fieldAction() {
    RightWidget* right = window_.rightWidget();
    const std::vector<InputWidget*>& fields = right->fields();
    if (fields.empty()) return listAction();
    const int index = pick(static_cast<int>(fields.size()));
    InputWidget* field = fields[static_cast<std::size_t>(index)];
    const std::string name = field->label().toStdString();
    if (field->pickButton() && pick(4) == 0) {
      const std::string answer = pick(2) ? "/site/images/pic" + std::to_string(pick(3)) + ".png" : "/elsewhere/x.png";
      return act("pick " + name + ": " + answer, [=, this] {
        host_.openFileAnswers = {answer};
        QTest::mouseClick(field->pickButton(), Qt::LeftButton);
      });
    }
    const int text = pick(static_cast<int>(std::size(kTexts)));
    const bool enter = pick(2);
    act("type \"" + std::string(kTexts[text]) + "\" into " + name + (enter ? ", Enter" : ", click canvas"), [=, this] {
      QLineEdit* edit = field->lineEdit();
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      typeText(edit, kTexts[text]);
      if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
      else
        QTest::mouseClick(window_.centerWidget()->objWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    });
  }

  void toolbarAction() {
    CenterWidget* center = window_.centerWidget();
    switch (pick(6)) {
      case 0: return act("toggle background", [=] { QTest::mouseClick(center->backgroundToggle(), Qt::LeftButton); });
      case 1: return act("toggle grid", [=] { QTest::mouseClick(center->gridToggle(), Qt::LeftButton); });
      case 2: return act("zoom out", [=] { QTest::mouseClick(center->zoomOutButton(), Qt::LeftButton); });
      case 3: return act("zoom in", [=] { QTest::mouseClick(center->zoomInButton(), Qt::LeftButton); });
      case 4: return act("fit", [=] { QTest::mouseClick(center->fitButton(), Qt::LeftButton); });
      default: {
        const int field = pick(2);
        const int text = pick(static_cast<int>(std::size(kTexts)));
        const bool yes = pick(3) != 0;
        return act(std::string("background setting: ") + (field ? "height" : "width") + " \"" + kTexts[text] +
                       (yes ? "\", 예" : "\", 아니오"),
                   [=, this] {
                     onNextModal([=](ModalDialog* d) { typeIntoDialog(d, field, kTexts[text], yes); });
                     QTest::mouseClick(center->settingsButton(), Qt::LeftButton);
                   });
      }
    }
  }

  void keyAction() {
    const bool undo = pick(3) != 0;
    act(undo ? "Ctrl+Z" : "Ctrl+Y", [=, this] { pressKey(undo ? Qt::Key_Z : Qt::Key_Y); });
  }

  // One of the menu's commands, with the dialogs' answers drawn beforehand.
  void menuAction() {
    static const char* const kOpen[] = {"새로 만들기", "불러오기"};
    static const char* const kAll[] = {
        "새로 만들기", "불러오기",          "저장하기",          "다른이름으로 저장", "되돌리기",
        "다시실행",    "가져오기 (콘텐츠)", "내보내기 (콘텐츠)", "가져오기 (미니맵)", "내보내기 (미니맵)"};
    const char* command = cubit_.filePath().empty() ? kOpen[pick(2)] : kAll[pick(10)];
    std::string label = command;
    // The answers of the dialogs this command may show, in the order it shows them.
    std::optional<int> saveConfirm;
    switch (pick(4)) {
      case 0: saveConfirm = 1; break;
      case 1: saveConfirm = 0; break;
      case 2: saveConfirm = -1; break;
      default: break;
    }
    std::vector<std::optional<std::string>> saveFiles;
    for (int i = 0; i < 2; ++i) saveFiles.push_back(savePathAnswer());
    const std::optional<std::string> openFile = openPathAnswer();
    label += " [save? " + (saveConfirm ? std::to_string(*saveConfirm) : std::string("-")) + ", save file " +
             show(saveFiles[0]) + " / " + show(saveFiles[1]) + ", open file " + show(openFile) + "]";
    act(label, [=, this] {
      host_.saveConfirmAnswers = {saveConfirm};
      host_.saveFileAnswers.assign(saveFiles.begin(), saveFiles.end());
      host_.openFileAnswers = {openFile};
      const std::size_t shownBefore = host_.shown.size();
      menuCommand(QString::fromUtf8(command));
      noteHistoryRestart(command, shownBefore, saveFiles, openFile);
    });
  }

  // ---- answers and what they lead to ----

  std::optional<std::string> savePathAnswer() {
    switch (pick(6)) {
      case 0: return std::nullopt;
      case 1: return std::string();
      case 2: return "/readonly/p" + std::to_string(pick(3)) + ".json";  // the write fails
      default: return "/site/p" + std::to_string(pick(6)) + ".json";
    }
  }

  std::optional<std::string> openPathAnswer() {
    if (pick(8) == 0) return std::nullopt;
    std::vector<std::string> paths;
    for (const auto& [path, text] : host_.files) paths.push_back(path);
    paths.push_back("/site/missing.json");
    return paths[static_cast<std::size_t>(pick(static_cast<int>(paths.size())))];
  }

  static std::string show(const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : "-"; }

  // New, open and the imports restart the history when they go through: the file dialog
  // answered a path, and no error dialog followed it.
  void noteHistoryRestart(const std::string& command, std::size_t shownBefore,
                          const std::vector<std::optional<std::string>>& saveFiles,
                          const std::optional<std::string>& openFile) {
    const bool isNew = command == "새로 만들기";
    const bool isLoad = command == "불러오기" || command.rfind("가져오기", 0) == 0;
    if (!isNew && !isLoad) return;
    bool went = false;
    std::size_t saveDialogs = 0;
    for (std::size_t i = shownBefore; i < host_.shown.size(); ++i) {
      const std::string& s = host_.shown[i];
      if (s.rfind("saveFile:", 0) == 0) {
        const auto& answer = saveFiles[std::min(saveDialogs++, saveFiles.size() - 1)];
        if (isNew && s == "saveFile:새로 만들기") went = answer && !answer->empty();
      }
      if (isLoad && s == "openFile") went = openFile && !openFile->empty();
      if (s.rfind("error:", 0) == 0 && isLoad) went = false;
    }
    if (went) historyStart_ = cubit_.docJson();
  }

  // ---- driving the widgets ----

  void act(std::string what, const std::function<void()>& action) {
    log_.push_back(std::move(what));
    action();
    settle();
    // Nothing left to redo: the document is the history's last one. An undo leaves the last
    // document where it was; a recorded change or a restart of the history replaces it.
    if (cubit_.redoList().empty()) lastDocument_ = cubit_.docJson();
  }

  void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  void menuCommand(const QString& text) {
    QPointer<QMenu> menu = openMenu();
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (!action->text().startsWith(text)) continue;
      const QRect r = menu->actionGeometry(action);
      if (r.isValid())
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, r.center());
      else
        action->trigger();
      break;
    }
    if (menu) menu->close();
    settle();  // the command runs once the menu has gone
  }

  QMenu* openMenu() {
    QTest::mouseClick(window_.topWidget()->menuButton(), Qt::LeftButton);
    return window_.topWidget()->menu();
  }

  static void send(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent ev(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
  }
  static void hover(QWidget* w, QPointF p) { send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  static void wheel(QWidget* w, QPointF p, int angle, Qt::KeyboardModifiers mods) {
    QWheelEvent ev(p, w->mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &ev);
  }
  // Hover to the start (a press acts on what the last hover found), press, move in steps,
  // release.
  static void drag(QWidget* w, QPointF a, QPointF b, Qt::MouseButton button, int steps) {
    hover(w, a);
    send(w, QEvent::MouseButtonPress, a, button, button);
    for (int i = 1; i <= steps; ++i) send(w, QEvent::MouseMove, a + (b - a) * i / steps, Qt::NoButton, button);
    send(w, QEvent::MouseButtonRelease, b, button, Qt::NoButton);
  }

  // Brings a row into view, as an operator scrolls to it before clicking it.
  static void showRow(PinListView* list, int row) {
    list->verticalScrollBar()->setValue(row * (PinListView::kRowHeight + PinListView::kGap));
  }

  static void clickRow(PinListView* list, int row, bool number) {
    if (row >= list->rowCount()) return;
    showRow(list, row);
    const QRect r = list->rowRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      number ? list->numberRect(row).center() : r.center());
  }

  // Lifts a row by its handle and drops it over another row (or past the last).
  static void reorder(PinListView* list, int row, int to) {
    if (row >= list->rowCount() || !list->hasDragHandles()) return;
    showRow(list, row);
    QWidget* viewport = list->viewport();
    const QPoint from = list->handleRect(row).center();
    const int pitch = PinListView::kRowHeight + PinListView::kGap;
    const QPoint target = from + QPoint(0, (to - row) * pitch);
    send(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(viewport, QEvent::MouseMove, (from + target) / 2, Qt::NoButton, Qt::LeftButton);
    send(viewport, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    send(viewport, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
  }

  // ASCII as key presses; anything else as an input method's commit, as Korean is typed.
  static void typeText(QLineEdit* edit, const char* utf8) {
    const QString text = QString::fromUtf8(utf8);
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(edit, text);
      return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
  }

  // Keys go to the focus widget of the active window. A closed dialog or menu may leave no
  // window active on the offscreen platform; the operator would click the window first.
  void pressKey(Qt::Key key) {
    if (!window_.isActiveWindow()) waitActive(&window_);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
    QTest::keyClick(target, key, Qt::ControlModifier);
  }

  // Types into the dialog's field number `field` and answers with its first or second button.
  static void typeIntoDialog(ModalDialog* dialog, int field, const char* text, bool yes) {
    const QList<InputWidget*> fields = dialog->findChildren<InputWidget*>();
    if (field < fields.size()) {
      QLineEdit* edit = fields[field]->lineEdit();
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      typeText(edit, text);
    }
    const std::size_t button = yes ? 0 : 1;
    if (button < dialog->buttons().size())
      QTest::mouseClick(dialog->buttons()[button], Qt::LeftButton);
    else
      dialog->reject();
  }

  void onNextModal(std::function<void(ModalDialog*)> handler) { modalHandler_ = std::move(handler); }

  // Runs the scripted answer of a dialog the action opened; a dialog nobody expected is an
  // error and is closed so that the run goes on.
  void onModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (modalHandler_) {
      auto handler = std::move(modalHandler_);
      modalHandler_ = nullptr;
      if (auto* dialog = qobject_cast<ModalDialog*>(modal)) {
        handler(dialog);
        return;
      }
    }
    if (!unexpectedModal_) unexpectedModal_ = modal->metaObject()->className();
    modal->close();
  }

  // ---- the checks ----

  std::optional<std::string> check() {
    if (unexpectedModal_) return "an unexpected dialog opened: " + *unexpectedModal_;
    modalHandler_ = nullptr;
    if (QWidget* m = QApplication::activeModalWidget())
      return std::string("a dialog stayed open: ") + m->metaObject()->className();
    for (const PinPtr& s : *cubit_.state().selPinList) {
      const PinList pins = cubit_.getPinList();
      const bool found = std::any_of(pins.begin(), pins.end(), [&](const PinPtr& p) { return p.get() == s.get(); });
      if (!found) return std::string("the selection holds a pin that is not in the document");
    }
    if (cubit_.undoList().empty() || compactText(cubit_.undoList().back().document) != cubit_.docJson())
      return std::string("the document differs from the history's current entry");
    if (cubit_.filePath().empty()) return std::nullopt;
    // The menu is made afresh each time it opens; its counts are read again whenever the
    // history's sizes have changed since they were last read (opening it costs a quarter of
    // the run).
    const std::pair<std::size_t, std::size_t> sizes{cubit_.undoList().size(), cubit_.redoList().size()};
    if (sizes == menuReadAt_) return std::nullopt;
    menuReadAt_ = sizes;

    QPointer<QMenu> menu = openMenu();
    if (!menu) return std::string("the menu did not open");
    std::optional<int> undoCount;
    std::optional<int> redoCount;
    static const QRegularExpression undoLabel(u("^되돌리기\\((\\d+)\\)"));
    static const QRegularExpression redoLabel(u("^다시실행\\((\\d+)\\)"));
    for (QAction* action : menu->actions()) {
      if (auto m = undoLabel.match(action->text()); m.hasMatch()) undoCount = m.captured(1).toInt();
      if (auto m = redoLabel.match(action->text()); m.hasMatch()) redoCount = m.captured(1).toInt();
    }
    if (menu) menu->close();
    if (undoCount != static_cast<int>(cubit_.undoList().size()) - 1 ||
        redoCount != static_cast<int>(cubit_.redoList().size()))
      return "the menu shows undo " + (undoCount ? std::to_string(*undoCount) : "?") + ", redo " +
             (redoCount ? std::to_string(*redoCount) : "?") + " for a history of " +
             std::to_string(cubit_.undoList().size()) + " and " + std::to_string(cubit_.redoList().size()) + " entries";
    return std::nullopt;
  }

  // Undo everything with the keys, one entry at a time, then redo everything.
  std::optional<std::string> finish() {
    const std::string last = lastDocument_;
    const std::size_t steps = cubit_.undoList().size() + cubit_.redoList().size();
    for (std::size_t i = 0; i < steps; ++i) {
      const std::size_t redo = cubit_.redoList().size();
      const bool canUndo = cubit_.undoList().size() > 1;
      act("Ctrl+Z (final)", [this] { pressKey(Qt::Key_Z); });
      // An undo moves exactly one entry and records nothing.
      if (canUndo && cubit_.redoList().size() != redo + 1)
        return "Ctrl+Z (final) left " + std::to_string(cubit_.redoList().size()) + " redo entries instead of " +
               std::to_string(redo + 1) + " (keys to " + focusName() + ")";
    }
    if (cubit_.docJson() != historyStart_)
      return "undoing everything (" + std::to_string(cubit_.undoList().size() - 1) + " steps left, keys to " +
             focusName() + ") gave\n" + cubit_.docJson() + "\ninstead of the history's start\n" + historyStart_;
    for (std::size_t i = 0; i < steps; ++i) {
      const std::size_t redo = cubit_.redoList().size();
      act("Ctrl+Y (final)", [this] { pressKey(Qt::Key_Y); });
      if (redo > 0 && cubit_.redoList().size() != redo - 1)
        return "Ctrl+Y (final) left " + std::to_string(cubit_.redoList().size()) + " redo entries instead of " +
               std::to_string(redo - 1) + " (keys to " + focusName() + ")";
    }
    if (cubit_.docJson() != last)
      return "redoing everything gave\n" + cubit_.docJson() + "\ninstead of the last document\n" + last;
    return check();
  }

  static std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    if (w == nullptr) return "nothing";
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
  }

  // ---- files the open and import dialogs can answer ----

  void preloadFiles() {
    host_.failWrites = {"/readonly/p0.json", "/readonly/p1.json", "/readonly/p2.json"};
    host_.files["/site/sample.json"] = largeProjectText(6, 0);
    FakeHost scratch;
    MainCubit sample(&scratch);
    scratch.openFileAnswers = {std::string("/site/sample.json")};
    scratch.files = host_.files;
    sample.load();
    host_.files["/site/sample_contents.json"] = writeJson(sample.contentsExchangeJson(), true);
    host_.files["/site/sample_mini_map.json"] = writeJson(sample.miniMapExchangeJson(), true);
    host_.files["/site/wrong_tag.json"] =
        R"({"uuid": "not-the-tag", "background": {"width": 5, "height": 5, "image": ""}})";
    host_.files["/site/not_json.json"] = "{\"uuid\": ";
    host_.files["/site/empty.json"] = "[]";
    host_.files["/site/bad_element.json"] = R"([{"contentName": ["a"], "imagePath": "", "serviceRank": "A"}])";
  }

  static std::string describe(const char* what, QPointF a) {
    return std::string(what) + " (" + std::to_string(static_cast<int>(a.x())) + ", " +
           std::to_string(static_cast<int>(a.y())) + ")";
  }
  static std::string describe(const char* what, QPointF a, QPointF b) {
    return describe(what, a) + " to (" + std::to_string(static_cast<int>(b.x())) + ", " +
           std::to_string(static_cast<int>(b.y())) + ")";
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::mt19937 random_;
  FakeHost host_;
  MainCubit cubit_{&host_};
  MainWidget window_{cubit_};
  QTimer modalWatch_;
  std::function<void(ModalDialog*)> modalHandler_;
  std::optional<std::string> unexpectedModal_;
  std::vector<std::string> log_;
  std::string historyStart_;
  std::string lastDocument_;
  std::pair<std::size_t, std::size_t> menuReadAt_{0, 0};
};

// One case per seed, so that they run side by side and a failure names its seed. 8 x 300
// actions in all.
class RandomOpsTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomOpsTest, InvariantsHoldThroughARandomSessionOnTheMainWindow) {
  constexpr int kActions = 300;
  Session session(GetParam());
  if (const auto failure = session.run(kActions))
    ADD_FAILURE() << "seed " << GetParam() << ": " << *failure << "\nactions:\n" << session.actions();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOpsTest, ::testing::Range(1u, 9u));

}  // namespace random_ops_test
