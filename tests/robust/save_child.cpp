// The writer of the robustness tests. With three paths: writes two given texts over one file
// through the editor's safe write, one after the other, until it is killed; it prints
// "ready" once both texts are in memory, so that the parent's kills fall into the writing.
// With --save PROJECT: opens the project as 불러오기 does, adds a pin and saves it as
// 저장하기 does; status 0 when saved, 1 (after the error dialog's text) when not.

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "core/main_cubit.h"
#include "core/pin.h"
#include "ui/qt_host.h"

namespace {

class ConsoleHost : public QtHost {
 public:
  std::string answer;
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return answer;
  }
  std::optional<int> showSaveConfirmDlg() override { return 0; }
  void showErrorDlg(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
  std::optional<int> showFileChangedDlg(const std::string&) override { return std::nullopt; }
  void showToast(const std::string&) override {}
};

int saveProject(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ConsoleHost host;
  host.answer = argv[2];
  MainCubit cubit(&host);
  cubit.load();
  if (cubit.filePath().empty()) return 2;
  cubit.insertContentsPin(cubit.state().contentsPinList->size(),
                          std::make_shared<const ContentsPin>(
                              Rect{1, 2, 3, 4}, 0.0, std::vector<std::string>{"새 핀", "", "", ""}, "", "A", 5));
  return cubit.save() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--save") return saveProject(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <target file> <first text file> <second text file>\n", argv[0]);
    return 2;
  }
  QtHost host;
  const ReadResult first = host.readFile(argv[2]);
  const ReadResult second = host.readFile(argv[3]);
  if (!first.ok || !second.ok) {
    std::fprintf(stderr, "cannot read the texts\n");
    return 2;
  }
  const std::string* texts[2] = {&first.data, &second.data};
  std::printf("ready\n");
  std::fflush(stdout);
  for (unsigned long i = 1;; ++i) {
    if (const auto error = host.writeFile(argv[1], *texts[i % 2])) {
      std::fprintf(stderr, "write failed: %s\n", error->c_str());
      return 1;
    }
  }
}
