#pragma once
// The application root: the real host, the one editor state owner and the main window,
// created in that order and torn down in reverse.

#include <memory>

class MainCubit;
class MainWidget;
class QtHost;

class MyApp {
 public:
  // Needs a running QApplication. Shows the main window.
  MyApp();
  ~MyApp();
  MyApp(const MyApp&) = delete;
  MyApp& operator=(const MyApp&) = delete;

  QtHost& host() { return *host_; }
  MainCubit& mainCubit() { return *mainCubit_; }
  MainWidget& mainWidget() { return *mainWidget_; }

 private:
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<MainCubit> mainCubit_;
  std::unique_ptr<MainWidget> mainWidget_;
};
