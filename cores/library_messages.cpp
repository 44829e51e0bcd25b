/*
 * Builds the Russian texts shown about the library file, each naming it by an absolute, normalized
 * path so the user can find it whatever the working folder. LibraryLoadMessage picks a text after
 * Load by its cause: a missing file, a read failure, or a library with no entries, and returns
 * empty text when the library is usable. The other two texts serve a save, when the file cannot be
 * read or has changed on disk.
 */
#include "cores/library_messages.h"

#include <system_error>

namespace quenmar::cores {
namespace {

namespace fs = std::filesystem;

// The path the user can find the file by, whatever folder the program runs in.
std::string Shown(const fs::path& path) {
  std::error_code ec;
  // The error_code overload is used so a failing fs::absolute shows the path as given instead of
  // throwing.
  const fs::path full = fs::absolute(path, ec);
  return (ec ? path : full.lexically_normal()).string();
}

std::string FolderOf(const fs::path& file) { return fs::path(Shown(file)).parent_path().string(); }

// What to do about a library that gives no core.
std::string WhatToDo(const fs::path& file) {
  return "Скопируйте в папку «" + FolderOf(file) + "» файл " + file.filename().string() +
         " из поставки программы или запустите программу командой «quenmar --user-folder».";
}

}  // namespace

std::string LibraryLoadMessage(const common::Status<common::FileError>& load, const CoreLibrary& library) {
  // A library counts as empty only when GetNames is, meaning the text holds no "["; an entry with
  // an empty name still counts.
  return LibraryLoadMessage(load, library.File(), library.GetNames().empty());
}

std::string LibraryLoadMessage(const common::Status<common::FileError>& load, const fs::path& file, bool empty) {
  // Missing is checked before the other failures because it gets its own remedy, while the library
  // starts empty.
  if (!load && load.failure().reason == common::FileError::Missing) {
    return std::string(kMissingLibraryMessage) + "\n" + WhatToDo(file) +
           "\nДо тех пор список сердечников пуст; первый добавленный сердечник создаст новый файл.";
  }
  if (!load) {
    return "Файл базы данных сердечников «" + Shown(file) + "» не удалось прочитать: " +
           common::ReasonText(load.failure()) +
           ".\nСписок сердечников пуст. Пока файл не прочитан, добавление и удаление сердечников не "
           "записывают его, чтобы не заменить базу. Устраните причину (например, права доступа к файлу) и "
           "перезапустите программу.";
  }
  // Reached only after a successful load, so an empty library here means a file read without any
  // entries.
  if (empty) {
    return "В файле базы данных сердечников «" + Shown(file) + "» нет ни одного сердечника!\n" + WhatToDo(file);
  }
  return {};
}

std::string LibraryNotWrittenMessage(const common::Failure<common::FileError>& read) {
  return "Файл базы данных сердечников «" + Shown(read.subject) + "» не удалось прочитать: " +
         common::ReasonText(read) +
         ".\nИзменение не записано, чтобы не заменить файл, содержимое которого программе неизвестно; "
         "до выхода из программы оно хранится в памяти. Устраните причину (например, права доступа к "
         "файлу) и повторите.";
}

std::string LibraryChangedQuestion(const fs::path& file) {
  return "Файл базы данных сердечников «" + Shown(file) +
         "» изменился после того, как программа его прочитала или записала (его изменила другая "
         "программа, или он появился, или был удалён).\n«" +
         std::string(kReloadAndApplyAnswer) + "» — прочитать файл заново и внести это изменение в него.\n«" +
         std::string(kCancelAnswer) + "» — не записывать файл; изменение останется только в памяти.";
}

}  // namespace quenmar::cores
