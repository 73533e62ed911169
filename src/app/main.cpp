/*
 * Command-line runs return their status without a window; otherwise the editor opens, with a
 * project when one was given.
 */
#include <QApplication>

#include "app/cli/cli.h"
#include "app/console/utf8_console.h"
#include "app/process_end/process_end.h"
#include "ui/my_app.h"

int main(int argc, char** argv) {
  const utf8_console::Guard console;
  const cli::Invocation invocation = cli::parseCommandLine(cli::arguments(argc, argv));
  if (invocation.command != cli::Command::window) return cli::run(invocation, argv[0]);
  // Qt is shown only argv[0].
  int qtArgc = 1;  // the arguments are ours: Qt reads none of them
  QApplication application(qtArgc, argv);
  int status = 0;
  {
    MyApp app;
    if (!invocation.project.empty()) app.openAtStart(QString::fromStdString(invocation.project));
    status = application.exec();
  }
  return process_end::finish(status);
}
