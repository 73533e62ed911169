#include "ui/recovery/recovery.h"

#include <QFileInfo>
#include <exception>

#include "core/main_cubit.h"
#include "core/path_rules.h"
#include "ui/common/modal_dialog.h"
#include "ui/navigator_key.h"
#include "ui/recovery/exit_keeper.h"

Recovery::Recovery(MainCubit& mainCubit, std::unique_ptr<RecoveryStore> store, std::chrono::milliseconds interval,
                   QObject* parent)
    : QObject(parent),
      mainCubit_(mainCubit),
      store_(std::move(store)),
      seenSavedJson_(mainCubit.savedJson),
      seenFilePath_(mainCubit.filePath) {
  timer_.setSingleShot(true);
  timer_.setInterval(interval);
  connect(&timer_, &QTimer::timeout, this, &Recovery::writeIfChanged);
  subscription_ = mainCubit_.subscribe([this](const MainState&) { onSnapshot(); });
  exit_keeper::set(this, [this] { writeNow(); });
}

Recovery::~Recovery() {
  exit_keeper::clear(this);
  mainCubit_.unsubscribe(subscription_);
  removeCopy();
}

void Recovery::writeNow() {
  timer_.stop();
  writeIfChanged();
}

void Recovery::onSnapshot() {
  // Saved, or another project created or opened: what the copy held is safe or given up.
  if (mainCubit_.filePath != seenFilePath_ || mainCubit_.savedJson != seenSavedJson_) {
    seenFilePath_ = mainCubit_.filePath;
    seenSavedJson_ = mainCubit_.savedJson;
    removeCopy();
  }
  // Serialising the document is left to the timer: one look per interval at most.
  if (!timer_.isActive()) timer_.start();
}

void Recovery::writeIfChanged() {
  if (mainCubit_.filePath.empty()) return;
  std::string doc;
  try {
    doc = mainCubit_.docJson();
  } catch (const std::exception&) {
    return;
  }
  if (doc == mainCubit_.savedJson) {
    removeCopy();
    return;
  }
  if (doc == lastWritten_) return;
  if (store_->write({mainCubit_.filePath, mainCubit_.projectFileText()})) {
    lastWritten_ = std::move(doc);
    emit written();
  }
}

void Recovery::removeCopy() {
  store_->remove();
  lastWritten_.clear();
}

std::optional<std::string> Recovery::offerLeftCopies(const Ask& ask) {
  std::vector<RecoveryStore::Left> left = store_->takeLeftCopies();
  bool recovered = false;
  std::optional<std::string> recoveredPath;
  for (RecoveryStore::Left& copy : left) {
    // Once one is back, the others wait for the next start.
    if (recovered) break;
    const std::optional<RecoveryStore::Copy> content = RecoveryStore::read(copy.path);
    if (!content) {
      store_->keepAside(std::move(copy));
      continue;
    }
    if (ask(Offer{content->projectPath, QFileInfo(copy.path).lastModified()}) != true) {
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
    seenFilePath_ = mainCubit_.filePath;
    seenSavedJson_ = mainCubit_.savedJson;
    timer_.stop();
    writeIfChanged();
    if (lastWritten_.empty())
      store_->keepAside(std::move(copy));
    else
      store_->discard(std::move(copy));
  }
  // Locks of copies not looked at are released here; those copies are offered next time.
  return recoveredPath;
}

std::optional<bool> Recovery::askInDialog(const Offer& offer) {
  ModalDialog dialog(navigator_key::window());
  dialog.setTitle(QString::fromUtf8("복구"), QColor(0x21, 0x21, 0x21));
  // Which project the work belongs to and how old it is: an operator with several sites
  // must know what "예" brings back.
  dialog.setContentText(QString::fromUtf8("저장하지 않은 작업이 남아 있습니다. 복구할까요?\n%1 · %2에 기록")
                            .arg(QString::fromStdString(offer.projectPath),
                                 offer.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
  dialog.addButton(QString::fromUtf8("예"), [&] { dialog.finish(1); });
  dialog.addButton(QString::fromUtf8("아니오"), [&] { dialog.finish(0); });
  const std::optional<int> answer = dialog.run();
  if (!answer) return std::nullopt;
  return *answer == 1;
}

void offerThenOpen(Recovery& recovery, MainCubit& mainCubit, Host& host, const std::string& startPath,
                   const Recovery::Ask& ask) {
  const std::optional<std::string> recovered = recovery.offerLeftCopies(ask);
  if (startPath.empty()) return;
  if (!recovered) {
    mainCubit.loadPath(startPath);
    return;
  }
  if (!host.isSameFile(*recovered, startPath))
    host.showToast("복구한 작업을 열었습니다. '" + path_rules::fileName(startPath) + "'은(는) 열지 않았습니다.");
}
