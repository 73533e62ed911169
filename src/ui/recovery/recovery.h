#pragma once
// Crash recovery: while the document differs from the saved one, a copy of it is kept on
// disk (at most once per interval, and only when it changed since the last copy), so that
// the work of an editor that is killed, crashes or is left through 종료 can be taken back
// at the next start.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/recovery/recovery_store.h"

class MainCubit;

class Recovery : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kInterval{30000};
  // The start question: true for "예", false for "아니오", nothing when dismissed.
  using Ask = std::function<std::optional<bool>()>;

  Recovery(MainCubit& mainCubit, std::unique_ptr<RecoveryStore> store,
           std::chrono::milliseconds interval = kInterval, QObject* parent = nullptr);
  // The editor ends normally (its close was confirmed): its copy goes.
  ~Recovery() override;

  // At start: offers the copies left by editors that did not end, newest first, until one is
  // taken back. Copies not taken back, and copies that cannot be read, are kept aside.
  void offerLeftCopies(const Ask& ask);
  // The question as the editor asks it, in the application's confirmation dialog.
  static std::optional<bool> askInDialog();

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
