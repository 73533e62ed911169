#include "ui/recovery/recovery.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "ui/common/modal_dialog.h"
#include "ui/navigator_key.h"
#include "ui/recovery/exit_keeper.h"

Recovery::Recovery(MainCubit& mainCubit, std::unique_ptr<RecoveryStore> store, std::chrono::milliseconds interval,
                   QObject* parent)
    : QObject(parent),
      mainCubit_(mainCubit),
      store_(std::move(store)),
      seenSaved_(mainCubit.savedDocument()),
      seenFilePath_(mainCubit.filePath()) {
  timer_.setSingleShot(true);
  timer_.setInterval(interval);
  connect(&timer_, &QTimer::timeout, this, &Recovery::writeIfChanged);
  subscription_ = mainCubit_.subscribe([this](const MainState&) { onSnapshot(); });
  exit_keeper::set(this, [this] { return keepForExit(askAtExit_); });
}

Recovery::~Recovery() {
  exit_keeper::clear(this);
  mainCubit_.unsubscribe(subscription_);
  removeCopy();
}

bool Recovery::writeNow() {
  timer_.stop();
  writeIfChanged();
  if (mainCubit_.filePath().empty() || !mainCubit_.hasUnsavedChanges()) return true;
  return failure_.empty() && lastWritten_ && sameText(*lastWritten_, mainCubit_.document());
}

bool Recovery::keepForExit(const AskAtExit& ask) {
  if (writeNow()) return true;
  for (;;) {
    const std::optional<int> answer = ask(failure_);
    if (answer == 1) return true;
    if (answer != 0) return false;
    // 저장: ends only when the work is on disk; a failed save says why and asks again.
    if (mainCubit_.save()) return true;
  }
}

void Recovery::setFailure(const std::string& reason) {
  if (reason == failure_) return;
  failure_ = reason;
  // The bar has room for the reason, not for the copy's long path before it.
  std::string shown = reason;
  for (const std::string& prefix : {store_->copyPath().toStdString() + ": ", std::string("저장하지 못했습니다: ")})
    if (shown.rfind(prefix, 0) == 0) shown.erase(0, prefix.size());
  emit failureChanged(
      reason.empty() ? QString() : QString::fromUtf8("복구 사본을 쓸 수 없습니다: ") + QString::fromStdString(shown));
}

void Recovery::onSnapshot() {
  // Saved, or another project created or opened: what the copy held is safe or given up.
  if (mainCubit_.filePath() != seenFilePath_ || !isSame(mainCubit_.savedDocument(), seenSaved_)) {
    seenFilePath_ = mainCubit_.filePath();
    seenSaved_ = mainCubit_.savedDocument();
    removeCopy();
  }
  // Serialising the document is left to the timer: one look per interval at most.
  if (!timer_.isActive()) timer_.start();
}

void Recovery::writeIfChanged() {
  if (mainCubit_.filePath().empty()) return;
  const Document doc = mainCubit_.document();
  if (!mainCubit_.hasUnsavedChanges()) {
    removeCopy();
    return;
  }
  if (lastWritten_ && sameText(*lastWritten_, doc) && failure_.empty()) return;
  std::optional<std::string> error;
  try {
    error = store_->write({mainCubit_.filePath(), mainCubit_.projectFileText()});
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error) {
    // The copy on disk (if any) is older than the work: tried again at the next interval,
    // and said in the status bar until it succeeds.
    setFailure(*error);
    if (!timer_.isActive()) timer_.start();
    return;
  }
  lastWritten_ = doc;
  setFailure({});
  emit written();
}

void Recovery::removeCopy() {
  store_->remove();
  lastWritten_.reset();
  // Nothing unsaved: no copy is needed, so none is missing.
  setFailure({});
}

std::optional<std::string> Recovery::offerLeftCopies(const Ask& ask) {
  std::vector<RecoveryStore::Left> left = store_->takeLeftCopies();
  bool recovered = false;
  std::optional<std::string> recoveredPath;
  unreadableKeptAside_ = 0;
  for (RecoveryStore::Left& copy : left) {
    // Once one is back, the others wait for the next start.
    if (recovered) break;
    const std::optional<RecoveryStore::Copy> content = RecoveryStore::read(copy.path);
    if (!content) {
      store_->keepAside(std::move(copy));
      ++unreadableKeptAside_;
      continue;
    }
    const std::optional<bool> answer = ask(Offer{content->projectPath, QFileInfo(copy.path).lastModified()});
    // Escape or a click outside is no answer: this copy and the rest stay to be offered at
    // the next start.
    if (!answer) break;
    if (*answer == false) {
      store_->keepAside(std::move(copy));
      continue;
    }
    try {
      mainCubit_.recover(content->projectPath, content->projectText);
    } catch (const std::exception&) {
      store_->keepAside(std::move(copy));
      continue;
    }
    recovered = true;
    recoveredPath = content->projectPath;
    // Our own copy first, then the old one goes: the work is on disk throughout.
    seenFilePath_ = mainCubit_.filePath();
    seenSaved_ = mainCubit_.savedDocument();
    timer_.stop();
    writeIfChanged();
    // Should our own copy fail, the old one stays where it is (its lock released below) and
    // is offered again should this editor not end normally either.
    if (lastWritten_) store_->discard(std::move(copy));
  }
  // Locks of copies not looked at are released here; those copies are offered next time.
  return recoveredPath;
}

std::optional<bool> Recovery::askInDialog(const Offer& offer, const QString& keptFolder) {
  ModalDialog dialog(navigator_key::window());
  dialog.setTitle(QString::fromUtf8("복구"), QColor(0x21, 0x21, 0x21));
  // Which project the work belongs to and how old it is: an operator with several sites
  // must know what "예" brings back. "아니오" throws nothing away: where it goes is said.
  dialog.setContentText(QString::fromUtf8("저장하지 않은 작업이 남아 있습니다. 복구할까요?\n%1 · %2에 기록\n"
                                          "'아니오'를 고르면 사본은 %3 폴더에 kept-로 시작하는 이름으로 보관됩니다. "
                                          "창을 그냥 닫으면 다음 시작 때 다시 묻습니다.")
                            .arg(QString::fromStdString(offer.projectPath),
                                 offer.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                 QDir::toNativeSeparators(keptFolder)));
  dialog.addButton(QString::fromUtf8("예"), [&] { dialog.finish(1); });
  dialog.addButton(QString::fromUtf8("아니오"), [&] { dialog.finish(0); });
  const std::optional<int> answer = dialog.run();
  if (!answer) return std::nullopt;
  return *answer == 1;
}

std::optional<int> Recovery::askAtExitInDialog(const std::string& reason) {
  ModalDialog dialog(navigator_key::window());
  dialog.setContentText(QString::fromUtf8("복구 사본을 쓸 수 없어 이대로 종료하면 저장하지 않은 작업을 잃습니다.\n%1")
                            .arg(QString::fromStdString(reason)));
  dialog.addButton(QString::fromUtf8("저장"), [&] { dialog.finish(0); });
  dialog.addButton(QString::fromUtf8("종료"), [&] { dialog.finish(1); });
  dialog.addButton(QString::fromUtf8("취소"), [&] { dialog.finish(-1); });
  return dialog.run();
}

Recovery::Ask askInDialogFor(const Recovery& recovery) {
  const QString folder = recovery.store().folder();
  return [folder](const Recovery::Offer& offer) { return Recovery::askInDialog(offer, folder); };
}

void offerThenOpen(Recovery& recovery, MainCubit& mainCubit, Host& host, const std::string& startPath,
                   const Recovery::Ask& ask) {
  const std::optional<std::string> recovered = recovery.offerLeftCopies(ask);
  if (recovery.unreadableKeptAside() > 0)
    host.showToast("읽을 수 없는 복구 사본 " + std::to_string(recovery.unreadableKeptAside()) + "개를 " +
                   QDir::toNativeSeparators(recovery.store().folder()).toStdString() + " 폴더에 보관했습니다.");
  if (startPath.empty()) return;
  if (!recovered) {
    mainCubit.loadPath(startPath);
    return;
  }
  if (!host.isSameFile(*recovered, startPath))
    host.showToast("복구한 작업을 열었습니다. '" + path_rules::fileName(startPath) + "'은(는) 열지 않았습니다.");
}
