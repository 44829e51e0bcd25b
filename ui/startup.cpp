/*
 * Prepares the process before its window opens: it installs Qt's Russian translation, finds the
 * shipped data folder, and seeds and enters a working folder of the user's own. EnterUserFolder
 * drives the path: SeedUserFolder creates the folder and copies each missing plain file through
 * CopyWhole, keeping the first failure. Message turns that failure into Russian text, using
 * ReasonText for the system's part, and the process's current folder is then changed. A folder
 * that cannot be created or entered makes the result false, while a file that failed to copy is
 * reported and the folder is used anyway.
 */
#include "ui/startup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <cerrno>
#include <string>
#include <system_error>

#include "ui/modal.h"

namespace fs = std::filesystem;

namespace quenmar::ui {
namespace {

// Goes through Qt's local file-name encoding, so non-ASCII names keep the bytes the file system
// uses; FromPath is its inverse.
fs::path ToPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The system's reason in the words of the messages.
QString ReasonText(const std::error_code& ec) {
  const std::error_condition cond = ec.default_error_condition();
  // default_error_condition maps a system code to its generic equivalent where one exists;
  // anything else becomes 0 and falls to the default text with the raw code.
  const int code = cond.category() == std::generic_category() ? cond.value() : 0;
  switch (code) {
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав доступа");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("нет места на диске");
    case EROFS:
      return QStringLiteral("файловая система доступна только для чтения");
    case ENOTDIR:
    case EEXIST:
      return QStringLiteral("на этом месте уже есть файл, а не папка");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя");
    case EFBIG:
      return QStringLiteral("файл слишком велик");
    default:
      return QStringLiteral("системная ошибка %1").arg(ec.value());
  }
}

// Copies source to target through a temporary file in target's folder, so that
// target appears whole or not at all.
std::error_code CopyWhole(const fs::path& source, const fs::path& target) {
  // The part file is hidden, carries the process id, and sits beside the target so the rename
  // stays within one folder. For example, folder/BaseRingCores.txt is first written as
  // folder/.BaseRingCores.txt.<pid>.part.
  const fs::path part = target.parent_path() /
                        ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".part");
  std::error_code ec;
  fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec);
  // A read-only shipped file must not make the user's copy read-only: the
  // library is edited from the window.
  if (!ec) fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  if (!ec) fs::rename(part, target, ec);
  // A partial copy is removed on any failure; the removal's own error is dropped so the copy's
  // error is the one returned.
  if (ec) {
    std::error_code ignored;
    fs::remove(part, ignored);
  }
  return ec;
}

}  // namespace

bool InstallQtTranslation(QCoreApplication& app) {
  // The application owns the translator so it outlives this call; on a failed load it is deleted
  // rather than left unused.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QString UserFolderPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quenmar");
}

QString ShippedDataFolder() {
  const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" QUENMAR_SHIPPED_DATA_RELATIVE));
  // canonicalPath resolves links and dots; without an installed folder the source tree's data
  // folder compiled into the program is used.
  if (installed.exists()) return installed.canonicalPath();
  return QStringLiteral(QUENMAR_SOURCE_DATA_DIR);
}

common::Status<UserFolderReason> SeedUserFolder(const fs::path& folder, const fs::path& shipped) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The extra check turns a non-folder already at that path into not_a_directory; `&& !ec` keeps
  // the status query's own error if it failed.
  if (!ec && !fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return common::Failure<UserFolderReason>{UserFolderReason::CreateFolder, 0, folder.string(), ec};

  // Nothing shipped (or the listing breaks off): the window tells what is
  // missing.
  common::Status<UserFolderReason> first;
  // An error from opening or advancing the listing ends the loop silently: a missing shipped
  // folder copies nothing and first stays ok.
  for (fs::directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code e;
    if (!entry.is_regular_file(e)) continue;
    const fs::path target = folder / entry.path().filename();
    // Whatever is there stays: a file the user edited, a folder, even a
    // dangling link.
    if (fs::exists(fs::symlink_status(target, e))) continue;
    // Only the first failure is recorded, but the loop goes on so the remaining files are still
    // copied.
    if (const std::error_code copy = CopyWhole(entry.path(), target); copy && first.ok())
      first = common::Failure<UserFolderReason>{UserFolderReason::CopyFile, 0, target.string(), copy};
  }
  return first;
}

QString Message(const common::Failure<UserFolderReason>& failure) {
  const QString subject = FromPath(failure.subject);
  const QString reason = ReasonText(failure.system);
  switch (failure.reason) {
    case UserFolderReason::CreateFolder:
      return QStringLiteral(
                 "Не удалось создать рабочую папку\n%1\n(%2).\n\n"
                 "Проверьте права на запись в папку, где она создается, или укажите другое место "
                 "переменной окружения XDG_DATA_HOME.")
          .arg(subject, reason);
    case UserFolderReason::OpenFolder:
      return QStringLiteral(
                 "Не удалось перейти в рабочую папку\n%1\n(%2).\n\n"
                 "Проверьте права доступа к ней.")
          .arg(subject, reason);
    case UserFolderReason::CopyFile:
      return QStringLiteral(
                 "Не удалось скопировать в рабочую папку файл\n%1\n(%2).\n\n"
                 "Программа откроется без него. Освободите место или проверьте права на запись "
                 "и запустите программу снова: недостающие файлы будут скопированы.")
          .arg(subject, reason);
  }
  // Reached only for a reason value outside the three enumerators; the text is then empty.
  return {};
}

bool EnterUserFolder(QWidget* parent) {
  const QString folder = UserFolderPath();
  const common::Status<UserFolderReason> seeded = SeedUserFolder(ToPath(folder), ToPath(ShippedDataFolder()));
  if (!seeded) {
    ShowMessage(parent, QStringLiteral("Ошибка!"), Message(seeded.failure()));
    // A CopyFile failure is shown but does not stop the folder from being entered.
    if (seeded.failure().reason == UserFolderReason::CreateFolder) return false;
  }
  std::error_code ec;
  fs::current_path(ToPath(folder), ec);
  if (ec) {
    ShowMessage(parent, QStringLiteral("Ошибка!"),
                Message({UserFolderReason::OpenFolder, 0, ToPath(folder).string(), ec}));
    return false;
  }
  return true;
}

}  // namespace quenmar::ui
