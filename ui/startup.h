// What the program does before its window opens: Qt's own texts in Russian,
// and, when asked, a working folder of the user's own, seeded with the files
// the program ships.
#pragma once

#include <QString>
#include <filesystem>

#include "common/failure.h"

class QCoreApplication;
class QWidget;

namespace quenmar::ui {

// The command-line option that makes the user's own folder the working folder.
inline constexpr const char* kUserFolderOption = "--user-folder";

// Loads Qt's Russian translation (qtbase_ru.qm from Qt's translations folder)
// into the application, so that the standard buttons of message boxes and the
// context menus of edits speak Russian. False, and nothing installed, when the
// system has no such file (Debian package qt6-translations-l10n).
bool InstallQtTranslation(QCoreApplication& app);

// ${XDG_DATA_HOME:-~/.local/share}/quenmar.
QString UserFolderPath();

// The folder of the shipped BaseRingCores.txt, ReadMe.txt and Example.sav:
// share/quenmar beside the executable's bin/ (an installed program, wherever it
// was moved), else data/ of the source tree the program was built from.
QString ShippedDataFolder();

enum class UserFolderReason {
  CreateFolder,  // subject: the working folder
  CopyFile,      // subject: the file in the working folder that could not be made
  OpenFolder,    // subject: the working folder, which exists but cannot be entered
};

// Creates folder (with its parents) and copies into it every plain file of
// shipped that folder does not hold yet. A file already there is never
// overwritten, whatever it holds; a copy is made whole or not at all. A file
// that cannot be copied does not stop the others; the first failure is
// returned. A missing shipped folder copies nothing and is no failure.
common::Status<UserFolderReason> SeedUserFolder(const std::filesystem::path& folder,
                                        const std::filesystem::path& shipped);

// The Russian text of a failure: which folder or file, why, what to do.
QString Message(const common::Failure<UserFolderReason>& failure);

// Seeds UserFolderPath() from ShippedDataFolder() and makes it the current
// folder. A failure is shown in a message box owned by parent; false when the
// folder could not be made (a file that could not be copied is told, and the
// folder is used all the same).
bool EnterUserFolder(QWidget* parent = nullptr);

}  // namespace quenmar::ui
