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

  Recovery(MainCubit& mainCubit, std::unique_ptr<RecoveryStore> store,
           std::chrono::milliseconds interval = kInterval, QObject* parent = nullptr);
  // The editor ends normally (its close was confirmed): its copy goes.
  ~Recovery() override;

  // At start: offers the copies left by editors that did not end, newest first, until one is
  // taken back. Copies not taken back, and copies that cannot be read, are kept aside.
  // Answers the project path of the copy taken back, if one was.
  std::optional<std::string> offerLeftCopies(const Ask& ask);
  // The question as the editor asks it, in the application's confirmation dialog.
  static std::optional<bool> askInDialog(const Offer& offer);

  // Writes the copy now, when the document differs from the saved one and from the copy on
  // disk: for ways out of the editor that end the process at once (종료).
  void writeNow();

  RecoveryStore& store() { return *store_; }

 signals:
  // A copy has been written (its document text).
  void written();

 private:
  void onSnapshot();
  void writeIfChanged();
  void removeCopy();

  MainCubit& mainCubit_;
  std::unique_ptr<RecoveryStore> store_;
  QTimer timer_;
  int subscription_ = 0;
  std::string lastWritten_;  // document text of the copy on disk; "" while there is none
  std::string seenSavedJson_;
  std::string seenFilePath_;
};

// The start of the editor: the offer of work left behind, then the project the editor was
// started with (empty: none). When work was taken back, it stays on screen and the start path
// is not opened (a toast says so), since opening it would ask to save the work and could
// throw it away; when the work was the start path's own, one question served both.
void offerThenOpen(Recovery& recovery, MainCubit& mainCubit, Host& host, const std::string& startPath,
                   const Recovery::Ask& ask);

