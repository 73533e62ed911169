#include "ui/window_title/window_title.h"

#include <QWidget>
#include <exception>

#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"

QString windowTitleText(const std::string& filePath, bool unsaved) {
  const QString app = QStringLiteral("pinmap");
  if (filePath.empty()) return app;
  const QString name = QString::fromStdString(path_rules::fileName(filePath));
  return (unsaved ? QStringLiteral("*") : QString()) + name + QStringLiteral(" \u2022 ") + app;
}

WindowTitle::WindowTitle(MainCubit& mainCubit, QWidget& window)
    : QObject(&window), mainCubit_(mainCubit), window_(window) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &WindowTitle::refresh);
  // Not restarted by later snapshots: a long drag still updates the mark while it goes on.
  subscription_ = mainCubit_.subscribe([this](const MainState&) {
    if (!settle_.isActive()) settle_.start();
  });
  refresh();
}

WindowTitle::~WindowTitle() { mainCubit_.unsubscribe(subscription_); }

void WindowTitle::refresh() {
  const std::string& path = mainCubit_.filePath();
  bool unsaved = false;
  try {
    unsaved = !path.empty() && mainCubit_.hasUnsavedChanges();
  } catch (const std::exception&) {
    // A document that cannot be written out cannot have been saved either.
    unsaved = true;
  }
  window_.setWindowTitle(windowTitleText(path, unsaved));
}
