#pragma once
// The one owner of the open project: path, document, selection, view, saved document and
// history. Its state is a value (MainState) that only its operations replace, each through
// one commit: the next state, and whether it is kept silently, shown, recorded (update) or
// recorded as the start of a new history. Readers get the state as it is (state()); a
// snapshot they keep never changes.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/host.h"
#include "core/main_state.h"
#include "core/pin.h"
#include "core/project_io/project_file.h"
#include "core/storage/file_identity.h"
#include "core/update_data.h"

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

  // ---- the state (read only; a copy is a snapshot that never sees a later change) ----
  const MainState& state() const { return state_; }
  Document document() const { return state_.document(); }
  const std::string& filePath() const { return state_.filePath; }

  // The largest file a save or an export writes: what the editor reads, so that it opens
  // every file it wrote. Tests lower it to reach the refusal with small documents.
  std::int64_t maxWrittenBytes() const { return maxWrittenBytes_; }
  void setMaxWrittenBytes(std::int64_t bytes) { maxWrittenBytes_ = bytes; }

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
  // The selection becomes exactly these pins, in this order (a band selection's result).
  // Records.
  void selectPins(PinList pins);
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
  // The same move, shown at once but not recorded: a held arrow key, recorded by one update
  // when the hold ends.
  void nudgeSelPin(Point offset);
  void updateMapZoom(double zoom, bool isUpdate = false);
  void updateMapOrgPt(Point pt, bool isUpdate = false);
  void updateBackground(BackgroundPtr background);

  // ---- history ----
  // Records the state as it now is when its document differs from the last entry's; always
  // emits. initAction: the history starts again with this state.
  void update(bool initAction = false);
  void undo();  // toast "undo(N)" through the host
  void redo();  // toast "redo(N)"
  int undoCount() const { return static_cast<int>(undoList_.size()) - 1; }
  int redoCount() const { return static_cast<int>(redoList_.size()); }
  const std::vector<UpdateData>& undoList() const { return undoList_; }
  const std::vector<UpdateData>& redoList() const { return redoList_; }
  // The document differs from the one last saved, opened, imported or made new (by its
  // compact text; the same document is known without a look).
  bool hasUnsavedChanges() const;
  // That document; nullopt when no file holds the open one (taken back after a crash).
  const std::optional<Document>& savedDocument() const { return saved_; }

  // ---- document commands (dialogs through the host); true = go on ----
  bool closeConfirmAndSave(bool isConfirmDlg = true);
  bool save();
  bool saveAs();
  bool reset();
  void load();
  // 불러오기 without its file dialog (a path given at start or dropped on the window): the
  // unsaved-changes question, the format test and the reading, exactly as after the dialog.
  void loadPath(const std::string& path);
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

  // ---- exchange formats ----
  void exportContents();
  void importContents();
  void exportMiniMap();
  void importMiniMap();
  // True from an import until the document is first saved: filePath then names the
  // imported exchange file (images resolve from its folder), and save asks for a project
  // file as saveAs does, suggesting importedProjectName of the file's name.
  bool holdsImportedFile() const { return !importedPath_.empty() && importedPath_ == state_.filePath; }
  // "pins.json" -> "pins-project.json".
  static std::string importedProjectName(const std::string& exchangeName);

  // ---- JSON forms of the current document ----
  std::string docJson() const;          // compact document JSON
  std::string projectFileText() const;  // the project file: tag first, two-space layout
  Json contentsExchangeJson() const;    // the contents exchange file's array
  Json miniMapExchangeJson() const;     // the mini-map exchange file's array

 private:
  // Tests put starting states in place through this (tests/support/cubit_seam.h): states
  // no single operation makes, such as a document with a path but no file dialog. It goes
  // through _commit like every operation; the program itself has no such door.
  friend struct MainCubitSeam;

  // How a commit ends.
  enum class Commit {
    silent,   // nothing emitted or recorded
    shown,    // emitted, not recorded
    record,   // update(): recorded when the document changed, emitted
    restart,  // update(true): the history starts again with this state, emitted
  };
  // The one place the state changes.
  void _commit(MainState next, Commit how);
  void _notify();
  // The state with the selection replaced.
  MainState _withSelection(PinList selection) const;

  // The empty document of the given background (a new one if newBackground), nothing
  // selected, the view at its centre.
  static void _reset(bool newBackground, MainState& next);
  // Reads a project text's document (members absent or null keep those of `next`, the view
  // goes to the centre) into next; throws, leaving next as it was, on failure.
  static void _fromJsonTree(const Json& root, MainState& next);
  void _replacePins(const std::vector<std::pair<PinPtr, PinPtr>>& replacements, Commit how);
  void _moveSelPin(Point offset, Commit how);
  // The state an entry gives back: its document as reading its text gives it, its selection
  // (mini-map pins first, each list in order) and its view; the path stays. Throws, with
  // nothing changed, when a record cannot be read back.
  MainState _restored(const UpdateData& entry) const;
  // An open and the imports begin with these: the whole file read, then every test and the
  // reading of its format (the project's document; the exchange file's pins, contents pins on
  // the current background). Any failure shows the error dialog with its description and
  // gives nothing; the editor is not touched either way.
  std::optional<Document> _verifyLoad(const std::string& path);
  std::optional<ContentsPinList> _verifyImportContents(const std::string& path);
  std::optional<MiniMapPinList> _verifyImportMiniMap(const std::string& path);

  // Writes the document of `next` to path; when that succeeded, next with that path becomes
  // the state (shown, not recorded) and its document the saved one.
  bool _save(const std::string& path, MainState next);
  // _save into a folder that may differ from the project's: relative image paths are rebased
  // onto it first (and the history restarts when any changed).
  bool _saveMoved(const std::string& path);
  // Suggests suggestedName, else the open project's file name ("제목없음.json" without one).
  std::optional<std::string> _showSaveFileDlg(const std::string& title,
                                              const std::optional<std::string>& suggestedName = std::nullopt);
  std::optional<std::string> _showOpenFileDlg();
  // The part of an open that follows the choice of a file.
  bool _loadFile(const std::string& path);
  // Shared by both imports, after the guard: the file dialog, the file's tests and reading
  // (verify), then the next state with the read pins in place of the document's (takePins);
  // nothing changes unless all of it passed.
  template <typename Pins>
  void _importFile(std::optional<Pins> (MainCubit::*verify)(const std::string&),
                   void (*takePins)(Pins pins, MainState& next));
  // The whole text of a file, its identity kept for the open or import that reads it;
  // nothing after the error dialog showed why it could not be read.
  std::optional<std::string> _readFile(const std::string& path);
  // Before a save over the open project's own file: when another program changed it since,
  // asks what to do. nullopt: go on with the write; otherwise the answer of the command.
  std::optional<bool> _guardDiskChange(const std::string& path);

  MainState state_;
  std::optional<Document> saved_;
  std::vector<UpdateData> undoList_;
  std::vector<UpdateData> redoList_;
  std::int64_t maxWrittenBytes_ = kMaxTextFileBytes;
  // The exchange file the last import read, until a save; see holdsImportedFile.
  std::string importedPath_;

  Host* host_ = nullptr;
  storage::FileIdentity diskIdentity_;
  storage::FileIdentity lastRead_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
};
