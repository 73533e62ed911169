#pragma once
// A robot map description (.yaml) chosen as the background's image: the dialog takes the
// image the description names instead, stored relative to the project folder like any image
// path, and measures its width and height as the link buttons do.

#include <string>

class BackgroundSettingDialog;

// What a description names, as the image field would commit it.
struct MapDescriptionImage {
  bool ok = false;
  std::string imagePath;  // relative to the project folder, '/' between components
  std::string error;      // the text of the error dialog when not ok
};

// `metaPath` as committed (relative to the project folder, or absolute).
MapDescriptionImage mapDescriptionImage(const std::string& metaPath, const std::string& projectFilePath,
                                        const std::string& cwd);

// Takes the description's image into the dialog's working copy and measures it; shows the
// error dialog when the description cannot be used (the working copy then stays as it was).
void takeMapDescription(BackgroundSettingDialog& dialog, const std::string& metaPath);
