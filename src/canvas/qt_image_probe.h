#pragma once
// Whether image files exist and decode, for the file checks. Decodes as the canvas does
// (format decided by content, the same size ceiling), but a colour PNG into a small picture,
// row by row, so that probing a large map does not hold a second full copy of it beside the
// canvas's; remembers each answer by path, size and
// modification time, so checking again after an edit does not decode unchanged files anew.
// Safe to use from one worker thread while the user-interface thread holds the object.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <mutex>

#include "core/checks/checks.h"

class QtImageProbe : public ImageProbe {
 public:
  FileState probe(const std::string& path) override;
  // From the file's header; nothing is decoded.
  std::optional<ImageSize> imageSize(const std::string& path) override;

 private:
  struct Seen {
    qint64 size = -1;
    QDateTime modified;
    FileState state = FileState::missing;
  };
  std::mutex mutex_;
  QHash<QString, Seen> seen_;
};
