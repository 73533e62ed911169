#pragma once
// Data checks over a document: the problems that would show up wrong on the robot. Plain
// functions, no window and no Qt, so the editor's status bar and the command line share them.
//
// Two groups:
//  - checkDocument: everything that needs no disk. Cheap enough to run after every change
//    (a spatial grid finds overlapping pins, not all pairs).
//  - checkFiles: whether image files exist and decode. The caller supplies the probe; the
//    editor runs it off the user-interface thread.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/document/document.h"
#include "core/pin.h"

enum class CheckKind {
  backgroundImageNotSet,      // the background names no image
  backgroundImageMissing,     // its file does not exist
  backgroundImageUnreadable,  // its file exists but does not decode
  pinImageMissing,            // a pin's image path is set, the file does not exist
  pinImageUnreadable,         // ... exists but does not decode
  miniMapImageNotSet,         // a mini-map pin without an image
  nameEmpty,                  // a contents pin whose primary name is empty
  nameDuplicate,              // a contents pin whose primary name an earlier one already has
  outsideBackground,          // a pin that lies wholly outside the background
  sizeNotPositive,            // a pin whose width or height is 0 or less
  overlap,                    // a contents pin that overlaps an earlier contents pin
  remainTimeNotPositive,      // a contents pin whose remain time is 0 or less
  backgroundSize,             // the background's width or height is 0 or less, or beyond any map
  backgroundSizeMismatch,     // the background's width and height differ from its image's own size
  pinOnObstacle,              // a contents pin mostly on walls or unexplored map (robot map description needed)
};

enum class CheckPinKind { none, contents, miniMap };

struct CheckProblem {
  CheckKind kind = CheckKind::backgroundImageNotSet;
  CheckPinKind pinKind = CheckPinKind::none;  // none: the problem is the background's
  int index = -1;                             // position of the pin in its list, from 0; -1 for the background
  std::string name;                           // primary name of a contents pin ("" for other pins)
  std::string path;                           // image path as written in the document, for file problems
  int otherIndex = -1;                        // nameDuplicate / overlap: position of the earlier contents pin
  std::string otherName;                      // ... and its primary name
  std::string detail;  // backgroundSize / backgroundSizeMismatch: the sizes, "W × H" (and "w × h")
  int percent = 0;     // pinOnObstacle: the blocked share of the pin's area, in whole percent

  friend bool operator==(const CheckProblem&, const CheckProblem&) = default;
};

// The document parts the checks look at. The lists are held by reference: callers that hand
// them to another thread pass copies.
struct CheckInput {
  const Background& background;
  const ContentsPinList& contentsPins;
  const MiniMapPinList& miniMapPins;
};

// The largest width or height a background can have and still be a map the editor shows.
inline constexpr std::int64_t kMaxBackgroundSide = 100000;

// Disk-free checks. Order: background, then mini-map pins in list order, then contents pins
// in list order; within one pin, in the order of CheckKind.
std::vector<CheckProblem> checkDocument(const CheckInput& input);

// What a probe finds at a path.
enum class FileState { ok, missing, unreadable };

struct ImageSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

class ImageProbe {
 public:
  virtual ~ImageProbe() = default;
  // `path` is resolved against the project folder already. Must not throw.
  virtual FileState probe(const std::string& path) = 0;
  // The pixel size an image file declares; nothing when unknown. Must not throw.
  virtual std::optional<ImageSize> imageSize(const std::string&) { return std::nullopt; }
};

// The background's image, resolved as the canvas resolves it ("" when it names none).
std::string backgroundImageFile(const Background& background, const std::string& projectFilePath);
// The background's typed size against the size of its image file, when that is known.
std::vector<CheckProblem> backgroundSizeProblems(const Background& background, std::optional<ImageSize> imageSize);

// File checks: the background image (and whether its size matches the background's), then
// mini-map and contents pin images (only where a path is set). Paths are resolved against the folder of
// `projectFilePath` as the canvas resolves them; each distinct resolved path is probed once.
std::vector<CheckProblem> checkFiles(const CheckInput& input, const std::string& projectFilePath, ImageProbe& probe);

// The two halves of checkFiles, for callers that probe on one thread and list problems on
// another. FileStates holds an answer per image path as written in the document.
using FileStates = std::unordered_map<std::string, FileState>;
FileStates probeFiles(const CheckInput& input, const std::string& projectFilePath, ImageProbe& probe);
// The file problems of a document from answers already known; a path without an answer
// counts as fine. Cheap when few paths have problems: only those need to be given.
std::vector<CheckProblem> fileProblems(const CheckInput& input, const FileStates& states);

// Puts file problems among document problems in the order checkDocument uses.
std::vector<CheckProblem> mergeProblems(std::vector<CheckProblem> documentProblems,
                                        const std::vector<CheckProblem>& fileProblems);

// A short stable English word for a kind, for machine-readable output ("overlap").
const char* checkKindName(CheckKind kind);
// The pin as the operator knows it: "콘텐츠 3 '입구'", "미니맵 2", or "배경".
std::string checkSubjectText(const CheckProblem& problem);
// What is wrong, in the editor's words ("이미지 파일이 없습니다 (img/a.png)").
std::string checkProblemText(const CheckProblem& problem);
