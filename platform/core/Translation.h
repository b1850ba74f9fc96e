#pragma once

#include <QString>

// Installs the run-time dictionary for texts shown to users. Without a loaded
// translation every text comes back as written, so the English texts are the
// keys of the dictionary (see KornstatText for the program's own context).
namespace Translation {

// Loads a compiled translation (.qm) and installs it in place of any loaded
// before. Answers false, keeping the previous state, when the file does not
// load or there is no application object to install it in.
bool load(const QString &qmFile);

// Removes the loaded translation; texts are shown as written again.
void unload();

} // namespace Translation
