#include "common/file_io.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#if defined(_WIN32)
// The safe write needs a Windows counterpart of each POSIX step below:
// FlushFileBuffers for fsync, ReplaceFileW or MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH for the rename and the
// folder flush, the security descriptor of the target for its mode and owner.
#error "file_io.cpp has no Windows implementation yet"
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quenmar::common {
namespace {

namespace fs = std::filesystem;

Failure<FileError> Fail(FileError reason, const fs::path& path, int errnum = 0) {
  Failure<FileError> f;
  f.reason = reason;
  f.subject = path.string();
  if (errnum != 0) f.system = std::error_code(errnum, std::generic_category());
  return f;
}

// The words for the system's reasons, for reading and writing alike.
struct SystemReason {
  int errnum;
  std::string_view text;
};
constexpr SystemReason kSystemReasons[] = {
    {EACCES, "нет доступа"},
    {EPERM, "нет доступа"},
    {ENOENT, "папка не существует"},
    {ENOTDIR, "папка не существует"},
    {ENOSPC, "нет места на диске"},
#ifdef EDQUOT
    {EDQUOT, "нет места на диске"},
#endif
    {EROFS, "файловая система доступна только для чтения"},
    {EISDIR, "под этим именем находится папка"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {EFBIG, "файл слишком велик"},
    {ELOOP, "символическая ссылка ведёт по кругу"},
    {EIO, "ошибка ввода-вывода"},
};

std::string_view SystemText(const std::error_code& ec, std::string_view otherwise) {
  const std::error_condition cond = ec.default_error_condition();
  if (cond.category() != std::generic_category()) return otherwise;
  for (const SystemReason& r : kSystemReasons)
    if (r.errnum == cond.value()) return r.text;
  return otherwise;
}

bool IsReading(FileError reason) {
  return reason == FileError::Missing || reason == FileError::Unreadable ||
         reason == FileError::NotPlainFile || reason == FileError::TooLarge;
}

// Temporary names: "." + the first 64 bytes of the target's name (short
// enough for the folder's name limit) + "." + 8 hex digits + ".tmp".
constexpr std::size_t kTempNamePart = 64;
constexpr std::size_t kTempHexDigits = 8;
constexpr std::string_view kTempEnd = ".tmp";

std::string TempNameHead(const fs::path& target) {
  return "." + target.filename().string().substr(0, kTempNamePart) + ".";
}

std::string TempSuffix() {
  thread_local std::mt19937 generator{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint32_t v = static_cast<std::uint32_t>(generator());
  std::string s;
  for (std::size_t k = 0; k < kTempHexDigits; ++k, v >>= 4) s.push_back(kHex[v & 0xF]);
  return s + std::string(kTempEnd);
}

bool IsTempNameOf(std::string_view name, std::string_view head) {
  if (name.size() != head.size() + kTempHexDigits + kTempEnd.size()) return false;
  if (name.substr(0, head.size()) != head || !name.ends_with(kTempEnd)) return false;
  for (char c : name.substr(head.size(), kTempHexDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The kernel's protected_symlinks rule, as fs/namei.c applies it on opening
// a link: in a sticky world-writable folder only links owned by the user or
// by the folder's owner are followed, so that nobody can plant a link in
// /tmp that sends another user's write elsewhere. Applied here because the
// safe write reads links itself and renames over their targets, which the
// kernel's guard never sees.
bool FollowsLink(const struct stat& link, const fs::path& linkPath) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(linkPath).c_str(), &folder) != 0) return true;  // the write then fails on it
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || folder.st_uid == link.st_uid;
}

// The name of the user uid, or the number when the system knows no name.
std::string UserName(uid_t uid) {
  std::array<char, 4096> buffer{};
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

// Follows a chain of symbolic links so that a link is written through rather
// than replaced by a plain file. Refused when the chain runs in a circle or a
// link is one the kernel would not follow.
Result<fs::path, FileError> ResolveLinks(const fs::path& path) {
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(p.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return p;
    if (!FollowsLink(link, p)) {
      Failure<FileError> f = Fail(FileError::UntrustedLink, p);
      f.detail = UserName(link.st_uid);
      return f;
    }
    std::error_code ec;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) return p;  // the write then reports what is wrong with it
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return Fail(FileError::LinkLoop, path);
}

// A temporary file of a write in progress is locked by its writer until it
// has been renamed; a leftover of a killed write is not. A leftover younger
// than this is left too: its writer may be between creating and locking it.
constexpr auto kLeftoverAge = std::chrono::seconds(10);

// The mode a new file gets from the process's umask, as open(0666) gives it.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(022);  // kernels without the Umask line: read it the old way
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes, int& errnum) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      errnum = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. A folder that cannot be flushed (some
// file systems refuse fsync on folders) leaves the write done all the same.
void FlushFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Removes the temporary files of earlier writes of the target that were
// never renamed (the writer was killed): names of exactly this write's
// pattern, plain files, not locked by a living writer, not brand-new.
void RemoveLeftovers(const fs::path& target) {
  const std::string head = TempNameHead(target);
  const fs::path folder = FolderOf(target);
  const auto oldest = std::chrono::system_clock::now() - kLeftoverAge;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTempNameOf(name, head)) continue;
    const fs::path leftover = folder / name;
    // The lock needs an open file, not read access: a leftover of a
    // write-only target (0200) has the target's mode already.
    int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(leftover.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool old = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                     std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) < oldest;
    if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(leftover.c_str());
    ::close(fd);
  }
}

// A size limit in bytes (decimal digits) for the words: "64 МиБ", or bytes.
std::string SizeText(const std::string& bytesText) {
  constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;
  std::uint64_t bytes = 0;
  std::from_chars(bytesText.data(), bytesText.data() + bytesText.size(), bytes);
  if (bytes >= kBytesPerMiB && bytes % kBytesPerMiB == 0) return std::to_string(bytes / kBytesPerMiB) + " МиБ";
  return std::to_string(bytes) + " байт";
}

}  // namespace

Result<std::string, FileError> ReadFileBytes(const fs::path& path, std::uint64_t maxBytes) {
  const auto tooLarge = [&] {
    Failure<FileError> f = Fail(FileError::TooLarge, path);
    f.detail = std::to_string(maxBytes);
    return f;
  };
  // Only plain files: opening a pipe would wait for a writer forever, and
  // opening a device can have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    return Fail(e == ENOENT || e == ENOTDIR ? FileError::Missing : FileError::Unreadable, path, e);
  }
  if (S_ISDIR(st.st_mode)) return Fail(FileError::NotPlainFile, path, EISDIR);
  if (!S_ISREG(st.st_mode)) return Fail(FileError::NotPlainFile, path);
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();

  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return Fail(e == ENOENT ? FileError::Missing : FileError::Unreadable, path, e);
  }
  std::string data;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced since the first look
    ::close(fd);
    return Fail(FileError::NotPlainFile, path);
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {  // grown since the first look
    ::close(fd);
    return tooLarge();
  }
  data.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 1 << 16> chunk;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return Fail(FileError::Unreadable, path, e);
    }
    data.append(chunk.data(), static_cast<std::size_t>(n));
    if (data.size() > maxBytes) {  // still growing while read
      ::close(fd);
      return tooLarge();
    }
  }
  ::close(fd);
  return data;
}

Status<FileError> WriteFileBytes(const fs::path& path, std::string_view bytes) {
  if (path.empty() || !path.has_filename()) return Fail(FileError::NoFileName, path);
  const Result<fs::path, FileError> resolved = ResolveLinks(path);
  if (!resolved) return resolved.failure();
  const fs::path& target = *resolved;

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return Fail(FileError::NotReplaceable, path, EISDIR);
    // A device or pipe would be replaced by a plain file instead of written to.
    if (!S_ISREG(st.st_mode)) return Fail(FileError::NotReplaceable, path);
    // The owner's write bit binds even a process that permissions do not
    // stop; access() answers for this user (another owner's 0644 file).
    if ((st.st_mode & S_IWUSR) == 0) return Fail(FileError::WriteProtected, path);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
      return Fail(FileError::WriteProtected, path, errno);
    // The replacement would be a new file: the other names would keep the
    // old contents, silently. Refused rather than written in place, which
    // could leave a torn file.
    if (st.st_nlink > 1) return Fail(FileError::HardLinked, path);
  }

  // Exclusive create, for the owner only: never write into a file that
  // someone else made, and show the new contents to nobody else meanwhile.
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = FolderOf(target) / (TempNameHead(target) + TempSuffix());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    Failure<FileError> f = Fail(FileError::CannotCreate, path, e);
    // The user may write the file but not its folder: the file itself could
    // be written in place, but not whole or not at all.
    if (exists && (e == EACCES || e == EPERM)) f.detail = FolderOf(target).string();
    return f;
  }
  ::flock(fd, LOCK_EX);  // in use: later writes leave it alone until it is renamed

  auto abandon = [&](FileError reason, int errnum) {
    ::unlink(temp.c_str());
    ::close(fd);
    return Fail(reason, path, errnum);
  };
  int errnum = 0;
  if (!WriteAll(fd, bytes, errnum)) return abandon(FileError::CannotWrite, errnum);
  // The data reach the disk before the name does: a crash after the rename
  // must not leave an empty file in the target's place.
  if (::fsync(fd) != 0) return abandon(FileError::CannotWrite, errno);

  if (exists) {
    // The owner and group can only be kept by a process that may give files
    // away (root); for everyone else the new file is their own.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // EPERM: not root; the new file belongs to the user who wrote it.
    }
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    ::fchmod(fd, NewFileMode());
  }

  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(FileError::CannotReplace, errno);
  FlushFolder(FolderOf(target));
  ::close(fd);
  RemoveLeftovers(target);
  return {};
}

Result<fs::path, FileError> MoveAside(const fs::path& path, std::string_view suffix) {
  for (int n = 0; n < 1000; ++n) {
    fs::path aside = path;
    aside += std::string(suffix) + (n == 0 ? std::string() : "." + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return Fail(FileError::CannotMoveAside, path, errno);
    // A file system without the no-replace rename: a new hard link fails on
    // an existing name just the same; one without hard links gets the check.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
      return Fail(FileError::CannotMoveAside, path, errno);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    return Fail(FileError::CannotMoveAside, path, errno);
  }
  return Fail(FileError::CannotMoveAside, path, EEXIST);
}

std::string ReasonText(const Failure<FileError>& failure) {
  switch (failure.reason) {
    case FileError::Missing: return "файл не найден";
    case FileError::Unreadable: return std::string(SystemText(failure.system, "ошибка чтения"));
    case FileError::NotPlainFile:
    case FileError::NotReplaceable:
      return failure.system == std::errc::is_a_directory ? "под этим именем находится папка"
                                                         : "это не обычный файл";
    case FileError::NoFileName: return "не задано имя файла";
    case FileError::TooLarge: return "файл больше допустимых " + SizeText(failure.detail);
    case FileError::LinkLoop: return "символическая ссылка ведёт по кругу";
    case FileError::UntrustedLink:
      return "это символическая ссылка пользователя «" + failure.detail +
             "» в общей папке, куда может писать любой; по чужой ссылке в такой папке программа не "
             "записывает, иначе она могла бы заменить чужой файл (сохраните под другим именем или в "
             "другую папку)";
    case FileError::WriteProtected: return "файл защищён от записи";
    case FileError::HardLinked:
      return "у файла есть другие жёсткие ссылки, а запись заменила бы его новым файлом и отделила бы "
             "от них (сохраните под другим именем или замените жёсткие ссылки символическими)";
    case FileError::CannotCreate:
      if (!failure.detail.empty())
        return std::string(SystemText(failure.system, "ошибка записи")) + ": в папку «" + failure.detail +
               "» писать нельзя, а файл заменяется только целиком, через временный файл рядом с ним, "
               "поэтому записать его нельзя, хотя сам файл открыт для записи (сохраните его в другую папку)";
      return std::string(SystemText(failure.system, "ошибка записи"));
    case FileError::CannotWrite:
    case FileError::CannotReplace: return std::string(SystemText(failure.system, "ошибка записи"));
    case FileError::CannotMoveAside: return std::string(SystemText(failure.system, "ошибка переименования"));
  }
  return {};
}

std::string Message(const Failure<FileError>& failure) {
  const std::string_view verb = IsReading(failure.reason)                      ? "прочитать"
                                : failure.reason == FileError::CannotMoveAside ? "переименовать"
                                                                               : "записать";
  return "Не удалось " + std::string(verb) + " файл «" + failure.subject + "»: " + ReasonText(failure) + ".";
}

}  // namespace quenmar::common
