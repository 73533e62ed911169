#pragma once
// The application root: the real host, the one editor state owner and the main window,
// created in that order and torn down in reverse.

#include <memory>

#include <QString>

class MainCubit;
class MainWidget;
class QtHost;
class Recovery;

class MyApp {
 public:
  // Needs a running QApplication. Shows the main window.
  MyApp();
  ~MyApp();
  MyApp(const MyApp&) = delete;
  MyApp& operator=(const MyApp&) = delete;

  // Opens the project at `path` as 불러오기 does after its file dialog, once the window shows
  // (after the offer of work left by an editor that did not end).
  // A relative path is taken from the current folder, here and now: the title, the clipboard
  // and the recovery copy all carry the project's path.
  void openAtStart(const QString& path);

  QtHost& host() { return *host_; }
  MainCubit& mainCubit() { return *mainCubit_; }
  MainWidget& mainWidget() { return *mainWidget_; }

 private:
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<MainCubit> mainCubit_;
  std::unique_ptr<MainWidget> mainWidget_;
  std::unique_ptr<Recovery> recovery_;
  QString startPath_;
};
