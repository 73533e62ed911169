// Temporary driver: 20,000 pins all selected, three arrow presses, Escape, end of process.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/process_end/process_end.h"
#include "core/main_cubit.h"
#include "ui/main_widget.h"
#include "ui/my_app.h"
#include "ui/qt_host.h"
#include "ui/top_widget/top_widget.h"

namespace {

// Sends one key event to the focused widget, or to the active window when nothing has focus; with
// neither, it prints a note and the event is lost.
void key(Qt::Key k, Qt::KeyboardModifiers m, bool press, bool autoRepeat = false) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  if (target == nullptr) {
    std::fprintf(stderr, "no target\n");
    return;
  }
  QTest::simulateEvent(target, press, k, m, QString(), autoRepeat);
}

}  // namespace

int main(int argc, char** argv) {
  // Needs the project path and a mode; an optional third argument sets the gap in milliseconds
  // between arrow presses, 30 by default.
  if (argc < 3) return 2;
  const std::string project = argv[1];
  const std::string mode = argv[2];  // quit | close | exit
  const int gap = argc > 3 ? std::atoi(argv[3]) : 30;
  // Qt sees only the program name, so the driver's own arguments are never read as Qt options.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  int status = 0;
  {
    MyApp app;
    app.openAtStart(QString::fromStdString(project));
    MainCubit& cubit = app.mainCubit();
    QTimer::singleShot(4000, [&] {
      std::fprintf(stderr, "pins %zu\n", cubit.contentsPinList->size());
      app.mainWidget().activateWindow();
      key(Qt::Key_A, Qt::ControlModifier, true);
      key(Qt::Key_A, Qt::ControlModifier, false);
      std::fprintf(stderr, "selected %zu\n", cubit.selPinList->size());
      // With gap 30 the presses fire at 200, 230 and 260 ms. Every press after the first and every
      // release before the last are flagged as auto-repeat, so the three look like one held key.
      for (int i = 0; i < 3; ++i) {
        QTimer::singleShot(200 + i * gap, [i] {
          key(Qt::Key_Right, Qt::NoModifier, true, i > 0);
          key(Qt::Key_Right, Qt::NoModifier, false, i < 2);
        });
      }
      // Escape follows the last arrow one gap later, at 290 ms with gap 30.
      QTimer::singleShot(200 + 3 * gap, [&] {
        key(Qt::Key_Escape, Qt::NoModifier, true);
        key(Qt::Key_Escape, Qt::NoModifier, false);
        std::fprintf(stderr, "after escape: selected %zu, undo %d\n", cubit.selPinList->size(), cubit.undoCount());
        if (mode == "quit") QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        if (mode == "quitsaved") {
          cubit.savedJson = cubit.docJson();
          QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        if (mode == "exit") TopWidget::exitProcess();
        if (mode == "exitlater") QTimer::singleShot(0, [] { TopWidget::exitProcess(); });
        if (mode == "quitnow") QCoreApplication::quit();
        // The close and closesave modes answer dialogs from a timer, because the questions open as
        // modal windows after close() is called.
        if (mode == "close" || mode == "closesave") {
          // Answers the questions the way the operator would: yes, end; and do not save
          // (or save, for closesave).
          auto* answer = new QTimer(qApp);
          QObject::connect(answer, &QTimer::timeout, [mode] {
            // Polls every 50 ms. The close question, found by its label text, always gets 예; any
            // other dialog gets 아니오, or 예 in closesave mode.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            QString text;
            for (QLabel* l : modal->findChildren<QLabel*>()) text += l->text();
            const bool closeQuestion = text.contains(QString::fromUtf8("종료할까요"));
            const QString want = closeQuestion ? QString::fromUtf8("예") : (mode == "closesave" ? QString::fromUtf8("예") : QString::fromUtf8("아니오"));
            for (QPushButton* b : modal->findChildren<QPushButton*>())
              if (b->text() == want) {
                std::fprintf(stderr, "answer %s\n", want.toUtf8().constData());
                b->click();
                return;
              }
          });
          answer->start(50);
          QTimer::singleShot(0, [&] { app.mainWidget().close(); });
        }
      });
    });
    status = application.exec();
    std::fprintf(stderr, "event loop ended %d\n", status);
  }
  std::fprintf(stderr, "app destroyed\n");
  // The event loop's status is handed on as the process result.
  return process_end::finish(status);
}
