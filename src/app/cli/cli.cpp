#include "app/cli/cli.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImageWriter>
#include <QString>
#include <cstdio>
#include <optional>

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#endif

#include "app/cli/remap_command.h"
#include "app/cli/render.h"
#include "app/cli/simulate_command.h"
#include "app/cli/system_fonts.h"
#include "app/process_end/process_end.h"
#include "canvas/occupancy/map_image.h"
#include "canvas/qt_image_probe.h"
#include "canvas/qt_map_folder.h"
#include "canvas/qt_paths.h"
#include "core/checks/checks.h"
#include "core/document/document.h"
#include "core/file_size/written_size.h"
#include "core/names_table/names_table.h"
#include "core/occupancy/obstacle_check.h"
#include "core/path_rules/path_rules.h"
#include "core/project_io/exchange_files.h"
#include "core/project_io/project_file.h"
#include "core/route/walk_csv.h"
#include "io/storage/storage.h"

namespace cli {

namespace {

void print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// The one line a failed command leaves on the standard error.
int fail(const std::string& message) {
  print(stderr, "pinmap: " + message + "\n");
  return 2;
}

// Failure descriptions of the file layer start with the file's full path, which the
// message already names as the user gave it. The file layer spells that path its own way
// (on Windows with forward slashes where the full path has backslashes): compared as paths.
std::string reasonWithoutPath(const std::string& reason, const std::string& fullPath) {
  const std::size_t end = fullPath.size();
  if (reason.size() >= end + 2 && reason.compare(end, 2, ": ") == 0 &&
      path_rules::normalize(reason.substr(0, end), fullPath) == fullPath)
    return reason.substr(end + 2);
  return reason;
}

// Qt's own diagnostics (decoders, fonts, the platform) would mix into the one line a
// command answers with; only the fatal ones stay.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) print(stderr, message.toStdString() + "\n");
}

// A project read as 불러오기 reads it (every test, the same words for a failure), straight
// through the storage layer; outputs written as a save writes.
class Session {
 public:
  explicit Session(storage::Storage& files) : files_(files) {}

  // False (after the error line) when the project cannot be read.
  bool open(const std::string& project) {
    path_ = absolute(project);
    ReadResult file = files_.read(qt_paths::absolutePath(path_));
    if (!file.ok) return reportRead(project, reasonWithoutPath(file.error, path_));
    project_io::Outcome<Document> read = project_io::readProject(std::move(file.data), path_rules::fileName(path_));
    if (!read.ok()) return reportRead(project, reasonWithoutPath(read.error, path_));
    document_ = std::move(*read.value);
    return true;
  }

  // An exchange file's text written to out, as the window's export writes it: never a file
  // larger than an import reads.
  int exportTo(const std::string& out, const project_io::Outcome<std::string>& text) {
    const std::string fullPath = absolute(out);
    if (!text.ok()) return fail("cannot write " + out + ": " + reasonWithoutPath(text.error, fullPath));
    if (const std::optional<std::string> tooLarge = written_size::refusal(fullPath, text.value->size()))
      return fail("cannot write " + out + ": " + reasonWithoutPath(*tooLarge, fullPath));
    return write(out, *text.value);
  }

  // Writes data to out with the save command's safe write.
  int write(const std::string& out, const std::string& data) {
    const std::string fullPath = absolute(out);
    if (const std::optional<std::string> error = files_.write(qt_paths::absolutePath(fullPath), data))
      return fail("cannot write " + out + ": " + reasonWithoutPath(*error, fullPath));
    return 0;
  }

  // The text of a file the command reads besides the project, or nothing (after the error
  // line) when it cannot be read.
  std::optional<std::string> readInput(const std::string& path) {
    const std::string fullPath = absolute(path);
    ReadResult file = files_.read(qt_paths::absolutePath(fullPath));
    if (!file.ok) {
      fail("cannot read " + path + ": " + reasonWithoutPath(file.error, fullPath));
      return std::nullopt;
    }
    return std::move(file.data);
  }

  const Document& document() const { return document_; }
  // The project's absolute path.
  const std::string& path() const { return path_; }
  std::string absolute(const std::string& path) { return path_rules::normalize(path, currentDir()); }
  std::string currentDir() { return qt_paths::currentDir(); }

 private:
  bool reportRead(const std::string& project, const std::string& reason) {
    fail("cannot read " + project + ": " + reason);
    return false;
  }

  storage::Storage& files_;
  std::string path_;
  Document document_;
};

// PNG bytes of a picture, or the reason they cannot be made.
std::optional<std::string> pngBytes(const QImage& image, std::string& error) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    error = writer.errorString().toStdString();
    return std::nullopt;
  }
  return png.toStdString();
}

std::string pinName(const PinNumber& pin) {
  std::string name = pin.miniMap ? "m" : "";
  name += std::to_string(pin.number);
  return name;
}

int render(const Invocation& inv, storage::Storage& files) {
  Session session(files);
  if (!session.open(inv.project)) return 2;
  const Document& doc = session.document();

  PinList selection;
  for (const PinNumber& pin : inv.selection) {
    const std::size_t index = static_cast<std::size_t>(pin.number) - 1;
    const std::size_t count = pin.miniMap ? doc.miniMapPinList->size() : doc.contentsPinList->size();
    if (index >= count) return fail("no pin " + pinName(pin) + " in " + inv.project);
    PinPtr p = pin.miniMap ? PinPtr((*doc.miniMapPinList)[index]) : PinPtr((*doc.contentsPinList)[index]);
    if (!containsPin(selection, p.get())) selection.push_back(std::move(p));
  }

  const Rendering rendering = renderWholeMap(doc, session.path(), selection, QSize(inv.width, inv.height), inv.grid);
  if (rendering.image.isNull()) return fail("cannot render " + inv.out + ": not enough memory for the image");
  // The picture shows what the canvas would, without the images it could not read; say so.
  for (const std::string& path : rendering.unreadableImages)
    print(stderr, "pinmap: warning: cannot read image " + path + "\n");

  std::string error;
  const std::optional<std::string> png = pngBytes(rendering.image, error);
  if (!png) return fail("cannot render " + inv.out + ": " + error);
  return session.write(inv.out, *png);
}

// One line per problem: the stable kind name first for scripts, then the pin (kind, list
// number, name) and what is wrong in the editor's words, which names the path of a file
// problem. Then a summary line.
int check(const Invocation& inv, storage::Storage& files) {
  Session session(files);
  if (!session.open(inv.project)) return 2;
  const Document& doc = session.document();
  const CheckInput input{*doc.background, *doc.contentsPinList, *doc.miniMapPinList};
  QtImageProbe probe;
  std::vector<CheckProblem> fileFound = checkFiles(input, session.path(), probe);
  if (!doc.background->image.empty()) {
    OccupancyLoader walls;
    if (const auto table =
            walls.load(path_rules::join(path_rules::folderPart(session.path()), doc.background->image))) {
      const std::vector<CheckProblem> onWalls = occupancy::obstacleProblems(input, *table);
      fileFound.insert(fileFound.end(), onWalls.begin(), onWalls.end());
    }
  }
  const std::vector<CheckProblem> problems = mergeProblems(checkDocument(input), fileFound);
  std::string text;
  for (const CheckProblem& problem : problems)
    text += std::string(checkKindName(problem.kind)) + ": " + checkSubjectText(problem) + ": " +
            checkProblemText(problem) + "\n";
  text += problems.empty() ? std::string("검사 결과: 문제 없음\n")
                           : "검사 결과: 문제 " + std::to_string(problems.size()) + "건\n";
  print(stdout, text);
  return problems.empty() ? 0 : 1;
}

// The transform and its RMS on the standard output; OUT written like a save, never over a
// file the command reads.
int remap(const Invocation& inv, storage::Storage& files) {
  Session session(files);
  if (!session.open(inv.project)) return 2;
  const RemapOutcome outcome =
      remapProject(session.document(), session.path(), session.absolute(inv.newMap), session.absolute(inv.out),
                   inv.pairs, inv.keepUpright, session.currentDir());
  if (!outcome.ok) return fail("cannot remap " + inv.project + ": " + outcome.error);
  for (const std::string& warning : outcome.warnings) print(stderr, "pinmap: warning: " + warning + "\n");
  if (const int status = session.write(inv.out, outcome.projectText)) return status;
  print(stdout, outcome.report);
  return 0;
}

// Both exchange files, written as the window's exports write them.
int exportContents(const Invocation& inv, storage::Storage& files) {
  Session session(files);
  if (!session.open(inv.project)) return 2;
  const Document& doc = session.document();
  return session.exportTo(inv.out,
                          project_io::writeContents(*doc.contentsPinList, static_cast<double>(doc.background->height)));
}

int exportMiniMap(const Invocation& inv, storage::Storage& files) {
  Session session(files);
  if (!session.open(inv.project)) return 2;
  return session.exportTo(inv.out, project_io::writeMiniMap(*session.document().miniMapPinList));
}

// The names table, written as the window's "이름표 내보내기" writes it (an OUT that is the
// project itself is refused before any command runs).
int exportNames(const Invocation& inv, storage::Storage& files) {
  Session session(files);
  if (!session.open(inv.project)) return 2;
  return session.write(inv.out, names_table::write(*session.document().contentsPinList));
}

// Refuses an output of --simulate that names a file the command reads or the other output.
std::optional<std::string> simulateOutputClash(const Invocation& inv) {
  for (const std::string* out : {&inv.csvOut, &inv.pngOut}) {
    if (qt_paths::isSameFile(*out, inv.project))
      return "will not write " + *out + ": it is the project file " + inv.project;
    if (qt_paths::isSameFile(*out, inv.route)) return "will not write " + *out + ": it is the route " + inv.route;
  }
  if (qt_paths::isSameFile(inv.csvOut, inv.pngOut))
    return "will not write " + inv.pngOut + ": --csv and --png name the same file";
  return std::nullopt;
}

// The walk of every route in ROUTE over the project's contents pins: the timeline and the
// summary on the standard output, the table and the picture written when asked. Routes in
// metres are placed through the background's description, at the image's own height.
int simulate(const Invocation& inv, storage::Storage& files) {
  if (const std::optional<std::string> clash = simulateOutputClash(inv)) return fail(*clash);
  Session session(files);
  if (!session.open(inv.project)) return 2;
  const Document& doc = session.document();
  std::optional<MapMeta> meta;
  double heightPx = double(doc.background->height);
  if (!doc.background->image.empty()) {
    const std::string image = path_rules::join(path_rules::folderPart(session.path()), doc.background->image);
    QtMapFolder folder;
    if (std::optional<FoundMapMeta> found = findMapMeta(image, folder)) meta = std::move(found->meta);
    if (const std::optional<ImageSize> size = QtImageProbe().imageSize(image)) heightPx = double(size->height);
  }

  const std::optional<std::string> text = session.readInput(inv.route);
  if (!text) return 2;
  const RouteInput input = readRouteInput(*text, session.absolute(inv.route), meta);
  if (!input.error.empty()) return fail("cannot read " + inv.route + " (" + input.kind + "): " + input.error);
  if (input.routes.empty()) return fail("no route in " + inv.route);
  const Simulation simulation = walkRoutes(input.routes, *doc.contentsPinList, meta, heightPx, inv.speed);
  if (!simulation.error.empty()) return fail("cannot simulate " + inv.route + ": " + simulation.error);
  for (const std::string& warning : simulation.warnings) print(stderr, "pinmap: warning: " + warning + "\n");

  if (!inv.csvOut.empty()) {
    std::vector<route::NamedWalk> walks;
    for (std::size_t i = 0; i < simulation.reports.size(); ++i)
      walks.push_back({simulation.names[i], &simulation.reports[i]});
    if (const int status = session.write(inv.csvOut, route::walkCsv(walks))) return status;
  }
  if (!inv.pngOut.empty()) {
    const QImage picture = timelineImage(simulation, system_fonts::uiFont());
    if (picture.isNull()) return fail("cannot draw " + inv.pngOut + ": the picture would be too large");
    std::string error;
    const std::optional<std::string> png = pngBytes(picture, error);
    if (!png) return fail("cannot draw " + inv.pngOut + ": " + error);
    if (const int status = session.write(inv.pngOut, *png)) return status;
  }
  const std::size_t count = input.routes.size();
  print(stdout,
        input.kind + " " + inv.route + ": 경로 " + std::to_string(count) + "개\n\n" + simulationText(simulation));
  return hasProblems(simulation) ? 1 : 0;
}

// The editor is a window program on Windows and gets no console of its own. Started from a
// console, it writes to that one, unless the stream was redirected (a pipe or a file), which
// it then keeps. Elsewhere the streams are already where the caller wants them.
void useCallersConsole() {
#ifdef _WIN32
  const bool outRedirected = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN;
  const bool errRedirected = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) != FILE_TYPE_UNKNOWN;
  if (outRedirected && errRedirected) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleOutputCP(CP_UTF8);
  if (!outRedirected) std::freopen("CONOUT$", "w", stdout);
  if (!errRedirected) std::freopen("CONOUT$", "w", stderr);
#endif
}

}  // namespace

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  // argv holds the arguments in the system's ANSI code page, which cannot spell every file
  // name (a Korean folder on a Western system becomes question marks); the command line
  // itself is kept in UTF-16.
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.push_back(QString::fromWCharArray(wide[i]).toStdString());
    LocalFree(wide);
    return args;
  }
#endif
  for (int i = 1; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
  return args;
}

int run(const Invocation& inv, char* programName) {
  useCallersConsole();
  switch (inv.command) {
    case Command::help: print(stdout, helpText()); return 0;
    case Command::version: print(stdout, std::string("pinmap ") + PINMAP_VERSION + "\n"); return 0;
    case Command::usageError: print(stderr, "pinmap: " + inv.error + "\n" + usageText()); return 2;
    default: break;
  }

  // No window is ever shown: the offscreen platform needs no display, whatever the
  // environment names. Qt sees only the program name, never the user's arguments.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  system_fonts::useForOffscreen();
  qInstallMessageHandler(quietMessages);
  int qtArgc = 1;
  char* qtArgv[] = {programName, nullptr};
  QGuiApplication application(qtArgc, qtArgv);

  return process_end::finish(runCommand(inv, storage::osStorage()));
}

int runCommand(const Invocation& inv, storage::Storage& files) {
  // An output is never written over the project it is made from, however the two are
  // spelled ("./p.json", a link): that would lose the project. (--remap says so in its own
  // words, with the other files it reads.)
  if (inv.command != Command::remap && !inv.out.empty() && !inv.project.empty() &&
      qt_paths::isSameFile(inv.out, inv.project))
    return fail("will not write " + inv.out + ": it is the project file " + inv.project);
  switch (inv.command) {
    case Command::check: return check(inv, files);
    case Command::render: return render(inv, files);
    case Command::exportContents: return exportContents(inv, files);
    case Command::exportMiniMap: return exportMiniMap(inv, files);
    case Command::remap: return remap(inv, files);
    case Command::exportNames: return exportNames(inv, files);
    case Command::simulate: return simulate(inv, files);
    default: return fail("this command is not available");
  }
}

}  // namespace cli
