#pragma once
// Crash recovery: while the document differs from the saved one, a copy of it is kept on
// disk (at most once per interval, and only when it changed since the last copy), so that
// the work of an editor that is killed, crashes or is left through 종료 can be taken back
// at the next start.

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/document/document.h"
#include "ui/recovery/recovery_store.h"

class Host;
class MainCubit;

class Recovery : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kInterval{30000};
  // What the start question shows of a copy: the project it belongs to and when it was written.
  struct Offer {
    std::string projectPath;
    QDateTime written;
  };
  // The start question: true for "예", false for "아니오", nothing when dismissed.
  using Ask = std::function<std::optional<bool>(const Offer&)>;
  // The question when the editor is to end at once with unsaved work and no copy of it could
  // be written: 0 저장, 1 종료, -1 취소; nothing when dismissed (counts as 취소). The text
  // names why the copy failed.
  using AskAtExit = std::function<std::optional<int>(const std::string& reason)>;

  Recovery(MainCubit& mainCubit, std::unique_ptr<RecoveryStore> store, std::chrono::milliseconds interval = kInterval,
           QObject* parent = nullptr);
  // The editor ends normally (its close was confirmed): its copy goes.
  ~Recovery() override;

  // At start: offers the copies left by editors that did not end, newest first, until one is
  // taken back. A copy answered "아니오" is kept aside (in the store's folder, under its date);
  // a dismissed question leaves that copy and the rest to be offered at the next start.
  // Copies that cannot be read are kept aside. Answers the project path of the copy taken
  // back, if one was.
  std::optional<std::string> offerLeftCopies(const Ask& ask);
  // How many unreadable copies the last offerLeftCopies kept aside.
  int unreadableKeptAside() const { return unreadableKeptAside_; }
  // The question as the editor asks it, in the application's confirmation dialog; it says
  // where copies answered "아니오" are kept.
  static std::optional<bool> askInDialog(const Offer& offer, const QString& keptFolder);
  static std::optional<int> askAtExitInDialog(const std::string& reason);

  // Writes the copy now, when the document differs from the saved one and from the copy on
  // disk. True when the work is safe: nothing unsaved, or a copy of exactly this document
  // is on disk.
  bool writeNow();
  // For ways out of the editor that end the process at once (종료): the copy is written; when
  // that fails with work unsaved, `ask` decides (저장 runs the save). True: end now.
  bool keepForExit(const AskAtExit& ask);
  void setAskAtExit(AskAtExit ask) { askAtExit_ = std::move(ask); }

  // Why the last copy could not be written; empty while copies are written (or none is needed).
  const std::string& failure() const { return failure_; }

  RecoveryStore& store() { return *store_; }
  const RecoveryStore& store() const { return *store_; }

 signals:
  // A copy has been written (its document text).
  void written();
  // The text for the status bar about copies: "복구 사본을 쓸 수 없습니다: …" while they
  // fail, empty again once one is written or none is needed.
  void failureChanged(const QString& text);

 private:
  void onSnapshot();
  void writeIfChanged();
  void removeCopy();
  void setFailure(const std::string& reason);

  MainCubit& mainCubit_;
  std::unique_ptr<RecoveryStore> store_;
  QTimer timer_;
  int subscription_ = 0;
  std::optional<Document> lastWritten_;  // the document of the copy on disk, while there is one
  std::optional<Document> seenSaved_;    // the saved document as last seen (a save or an open changes it)
  std::string seenFilePath_;
  std::string failure_;
  int unreadableKeptAside_ = 0;
  AskAtExit askAtExit_ = &Recovery::askAtExitInDialog;
};

// The start of the editor: the offer of work left behind, then the project the editor was
// started with (empty: none). When work was taken back, it stays on screen and the start path
// is not opened (a toast says so), since opening it would ask to save the work and could
// throw it away; when the work was the start path's own, one question served both.
void offerThenOpen(Recovery& recovery, MainCubit& mainCubit, Host& host, const std::string& startPath,
                   const Recovery::Ask& ask);
// The start question as the application asks it (askInDialog with the store's folder).
Recovery::Ask askInDialogFor(const Recovery& recovery);
