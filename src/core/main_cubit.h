#pragma once
// The one owner of the open project: path, document, selection, view, saved text and history.
// Every change goes through one of its operations; recording operations end with update(),
// which emits a MainState snapshot to every listener.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/main_state.h"
#include "core/pin.h"
#include "core/storage/file_identity.h"
#include "core/update_data.h"

inline constexpr const char* kProjectFormatTag = "d90b1cd6-e5c1-4e7a-af98-029327d9130a";

class MainCubit {
 public:
  using Listener = std::function<void(const MainState&)>;

  // Builds the empty document, records the first history entry and emits the first snapshot
  // (mapOrgPt (500, 500)). The host may be set later (before any command needs it).
  explicit MainCubit(Host* host = nullptr);

  void setHost(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // Listeners receive every emitted snapshot. Returns an id for unsubscribe.
  int subscribe(Listener listener);
  void unsubscribe(int id);
  // The snapshot of the current fields (what _notify would emit).
  MainState state() const;

  // ---- fields (readable by everyone; selPinList, mapOrgPt and mapZoom are also written
  //      directly by the band selection and the fit command, which then call update()) ----
  std::string filePath;
  BackgroundPtr background;
  const std::shared_ptr<ContentsPinList> contentsPinList;
  const std::shared_ptr<MiniMapPinList> miniMapPinList;
  const std::shared_ptr<PinList> selPinList;
  Point mapOrgPt;
  double mapZoom = 1.0;
  std::string savedJson;
  // The largest file a save or an export writes: what the editor reads, so that it opens
  // every file it wrote. Tests lower it to reach the refusal with small documents.
  std::int64_t maxWrittenBytes = kMaxTextFileBytes;
  std::vector<UpdateData> undoList;
  std::vector<UpdateData> redoList;

  // ---- pins, selection, view, background. Bad positions throw std::out_of_range before
  //      anything changes. ----
  void updateContentsPin(std::size_t position, ContentsPinPtr pin, bool isUpdate);
  void updateMiniMapPin(std::size_t position, MiniMapPinPtr pin, bool isUpdate);
  void updateContentsPinByPin(const ContentsPinPtr& oldPin, ContentsPinPtr newPin);
  void updateMiniMapPinByPin(const MiniMapPinPtr& oldPin, MiniMapPinPtr newPin);
  void setSelPin(PinPtr pin);
  void addSelPin(PinPtr pin);
  void removeSelPin(const PinPtr& pin);
  void clearSelPin();
  PinList getPinList() const;
  void deletePin();
  void insertContentsPin(std::size_t position, ContentsPinPtr pin);
  void reorderContentsPin(std::size_t oldPosition, std::size_t newPosition);
  void addMiniMapContentsPin(MiniMapPinPtr pin);
  // Appends the pins after those of their kind; they become the selection, mini-map pins
  // first. Records.
  void addPins(const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins);
  // Swaps each old pin (found by identity) for its new record of the same kind, in its list
  // and in the selection, as updateContentsPinByPin / updateMiniMapPinByPin would one by one,
  // in one pass; records once if isUpdate (an edit of many pins in one history entry), else
  // silent. Pins no longer in the lists are passed over. Throws before any change for a null
  // or different-kind replacement.
  void replacePins(const std::vector<std::pair<PinPtr, PinPtr>>& replacements, bool isUpdate = true);
  // Every pin becomes selected: mini-map pins, then contents pins, in list order. Records.
  void selectAll();
  // Moves every selected pin by the offset (map units). Records if isUpdate, else silent.
  void moveSelPin(Point offset, bool isUpdate);
  void updateMapZoom(double zoom, bool isUpdate = false);
  void updateMapOrgPt(Point pt, bool isUpdate = false);
  void updateBackground(BackgroundPtr background);

  // ---- history ----
  void update(bool initAction = false);
  void undo();  // toast "undo(N)" through the host
  void redo();  // toast "redo(N)"
  int undoCount() const { return static_cast<int>(undoList.size()) - 1; }
  int redoCount() const { return static_cast<int>(redoList.size()); }
  bool hasUnsavedChanges() const;

  // ---- document commands (dialogs through the host); true = go on ----
  bool closeConfirmAndSave(bool isConfirmDlg = true);
  bool save();
  bool saveAs();
  bool reset();
  void load();
  // 불러오기 without its file dialog (a path given at start or dropped on the window): the
  // unsaved-changes question, the format test and the reading, exactly as after the dialog.
  void loadPath(const std::string& path);
  bool _save(const std::string& path);
  // _save into a folder that may differ from the project's: relative image paths are rebased
  // onto it first (and the history restarts when any changed).
  bool _saveMoved(const std::string& path);
  // Takes back a document kept aside while it was being edited (after the editor ended
  // without saving it): the project's path and its project file text. The document counts
  // as unsaved and the history starts afresh. Throws, with everything left as it was, when
  // the text cannot be read.
  void recover(const std::string& path, const std::string& projectText);

  // ---- the project file on disk ----
  // What the open project's file was when it was last opened or saved here (for a new
  // project: what lay at its path when it was named; exists false when nothing did).
  const storage::FileIdentity& diskIdentity() const { return diskIdentity_; }
  // How the file at filePath differs from that now: written by another program (or another
  // editor), or gone.
  enum class DiskChange { none, changed, vanished };
  DiskChange diskChange() const;
  // Reads the open project's file again, as 불러오기 would, without asking about unsaved
  // changes (the caller has made sure there are none). False, with the error dialog shown
  // and the document untouched, when it cannot be read.
  bool reloadFromDisk();
  void _rememberDisk(const storage::FileIdentity& identity) { diskIdentity_ = identity; }
  // The identity of the file the last _verifyFile read.
  const storage::FileIdentity& _lastRead() const { return lastRead_; }

  // ---- exchange formats ----
  void exportContents();
  void importContents();
  void exportMiniMap();
  void importMiniMap();
  // True from an import until the document is first saved: filePath then names the
  // imported exchange file (images resolve from its folder), and save asks for a project
  // file as saveAs does, suggesting importedProjectName of the file's name.
  bool holdsImportedFile() const { return !importedPath_.empty() && importedPath_ == filePath; }
  // "pins.json" -> "pins-project.json".
  static std::string importedProjectName(const std::string& exchangeName);

  // ---- JSON forms ----
  Json _toJson() const;                  // {"background", "mini_map_pin_list", "contents_pin_list"}
  std::string docJson() const;           // compact document JSON
  std::string projectFileText() const;   // the project file: tag first, two-space layout
  void _fromJson(const std::string& text);       // throws on failure
  void _fromJsonTree(const Json& root);          // the same, from the parsed text
  std::string _toExtraJson() const;
  void _fromExtraJson(const std::string& text);  // throws on failure
  // The tests an open and an import begin with. When they pass and root is given, it receives
  // the parsed file, so that reading the document does not parse it a second time.
  bool _verifyLoad(const std::string& path, Json* root = nullptr);
  Json _toContentsJson() const;
  void _fromContentsTree(const Json& root);
  Json _toMiniMapJson() const;
  void _fromMiniMapTree(const Json& root);
  bool _verifyImport(const std::string& path, Json* root = nullptr);

  void _reset(bool newBackground);
  void _notify();

 private:
  // Suggests suggestedName, else the open project's file name ("제목없음.json" without one).
  std::optional<std::string> _showSaveFileDlg(const std::string& title,
                                              const std::optional<std::string>& suggestedName = std::nullopt);
  std::optional<std::string> _showOpenFileDlg();
  // The part of an open that follows the choice of a file.
  bool _loadFile(const std::string& path);
  // Reads and parses a whole file and runs `check` on its top level; any failure shows the
  // error dialog with its description. True when everything passed.
  bool _verifyFile(const std::string& path, const std::function<void(const Json&)>& check, Json* root);

  // The document's compact text as last written, in shared runs: the next writing takes
  // over every run whose pins are unchanged.
  history::DocText _docText() const;
  mutable history::DocText recentDoc_;

  // Before a save over the open project's own file: when another program changed it since,
  // asks what to do. nullopt: go on with the write; otherwise the answer of the command.
  std::optional<bool> _guardDiskChange(const std::string& path);
  // The exchange file the last import read, until a save; see holdsImportedFile.
  std::string importedPath_;

  Host* host_ = nullptr;
  storage::FileIdentity diskIdentity_;
  storage::FileIdentity lastRead_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
};
