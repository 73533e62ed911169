#include "ui/my_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "core/main_cubit.h"
#include "ui/app_look/app_font.h"
#include "ui/app_look/app_icon.h"
#include "ui/app_look/qt_translation.h"
#include "ui/app_look/window_size.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/project_file/project_file_watch.h"
#include "ui/project_file/project_lock.h"
#include "ui/qt_host.h"
#include "ui/recovery/recovery.h"
#include "ui/status_bar/status_bar_widget.h"
#include "ui/window_title/window_title.h"

MyApp::MyApp() {
  QCoreApplication::setApplicationName("pinmap");
  QCoreApplication::setApplicationVersion(PINMAP_VERSION);
  // Before any widget exists: the widgets take the font they are made with.
  app_font::applyToApplication();
  qt_translation::install();
  QApplication::setWindowIcon(app_icon::icon());

  host_ = std::make_unique<QtHost>();
  mainCubit_ = std::make_unique<MainCubit>(host_.get());
  mainWidget_ = std::make_unique<MainWidget>(*mainCubit_);
  host_->setWindow(mainWidget_.get());
  navigator_key::bind(mainWidget_.get(), host_.get());
  new WindowTitle(*mainCubit_, *mainWidget_);

  // Without a window manager (a bare X server) a top-level of zero size is never mapped,
  // so the window always starts at a usable size, and one that fits the screen.
  window_size::place(*mainWidget_);
  mainWidget_->show();

  recovery_ = std::make_unique<Recovery>(*mainCubit_, std::make_unique<RecoveryStore>());
  // What the machine does to the work is said in the status bar until it is mended: copies
  // that cannot be written, the project file changed or removed by another program, the
  // project open in a second editor.
  StatusBarWidget* statusBar = mainWidget_->statusBar();
  QObject::connect(recovery_.get(), &Recovery::failureChanged, statusBar,
                   [statusBar](const QString& text) { statusBar->setNotice(QStringLiteral("recovery"), text); });
  auto* fileWatch = new ProjectFileWatch(*mainCubit_, *host_, mainWidget_.get());
  QObject::connect(fileWatch, &ProjectFileWatch::noticeChanged, statusBar,
                   [statusBar](const QString& text) { statusBar->setNotice(QStringLiteral("file"), text); });
  auto* lock = new ProjectLock(*mainCubit_, *host_, recovery_->store().folder(), mainWidget_.get());
  QObject::connect(lock, &ProjectLock::noticeChanged, statusBar,
                   [statusBar](const QString& text) { statusBar->setNotice(QStringLiteral("lock"), text); });
  // Questions wait until the window is on screen; one after the other, not nested.
  QTimer::singleShot(0, mainWidget_.get(), [this] {
    offerThenOpen(*recovery_, *mainCubit_, *host_, QDir::toNativeSeparators(startPath_).toStdString(),
                  askInDialogFor(*recovery_));
  });
}

void MyApp::openAtStart(const QString& path) {
  startPath_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

MyApp::~MyApp() {
  recovery_.reset();
  navigator_key::bind(nullptr, nullptr);
  mainWidget_.reset();
  mainCubit_.reset();
  host_.reset();
}
