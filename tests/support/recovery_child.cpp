// The part of the editor that keeps recovery copies, run as a process of its own so that a
// test can kill it the hard way. Usage: pinmap_recovery_child FOLDER
// It opens a project, edits it twice (each edit followed by a copy), prints the document
// text on one line and then waits to be killed.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "core/main_cubit.h"
#include "ui/recovery/recovery.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  MainCubit cubit;
  // A named project with nothing in it, as a new one starts (nothing saved yet).
  cubit.recover("/maps/현장/site.json", "{}");
  Recovery recovery(cubit, std::make_unique<RecoveryStore>(QString::fromLocal8Bit(argv[1])),
                    std::chrono::milliseconds(20));

  int copies = 0;
  QObject::connect(&recovery, &Recovery::written, [&] {
    if (++copies == 1) {
      // Second edit: the copy on disk must follow it.
      cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{1.25, 2.5, 40.0, 30.0}, 33.3, "tiles/a.png"));
      cubit.updateBackground(cubit.state().background->copyWith(2048, 1536, "map.png"));
      return;
    }
    std::printf("%s\n", cubit.docJson().c_str());
    std::fflush(stdout);
  });
  cubit.insertContentsPin(0, std::make_shared<const ContentsPin>(Rect{10.0, 20.0, 110.0, 70.0}, 0.0,
                                                                 std::vector<std::string>{"입구", "entrance", "", ""},
                                                                 "img/door.png", "B", 12));
  return app.exec();
}
