/*
 * Replaces, moves and reads whole files through POSIX calls, so that a crash or a full disk leaves
 * either the old content or the new. A write goes to a temporary named after the process id, which
 * is flushed and then renamed over the target. The moves use link() followed by unlink(), because
 * link() refuses a name that is taken. Failures come back as text built from errno, so that text
 * has to be made before any cleanup call can change errno. A test hook can fail chosen steps.
 */
#include "store/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace StoreFiles {
namespace {

// A function-local static is built on first use, so a hook can be set whatever the initialisation
// order of other files.
std::function<bool(const char*, const QString&)>& faultHook() {
  static std::function<bool(const char*, const QString&)> hook;
  return hook;
}

// Runs ahead of the real call and, when it fires, short-circuits it. EIO is set so that failure()
// has a matching errno to describe.
bool injected(const char* step, const QString& path) {
  if (faultHook() && faultHook()(step, path)) {
    errno = EIO;
    return true;
  }
  return false;
}

QString failure(const char* step, const QString& path) {
  return QStringLiteral("%1 %2: %3")
      .arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// write() may take fewer bytes than asked: with 100 to write and 60 taken, the loop goes on with
// the last 40. An interrupted call is repeated, and size 0 succeeds without a call.
bool writeFully(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// A rename or link changes the folder, not the file, so the folder needs its own fsync for the new
// name to survive a power loss.
bool syncFolder(const QByteArray& dir) {
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

QString TempPathFor(const QString& path) {
  return path + QStringLiteral(".tmp-%1").arg(::getpid());
}

void RemoveStaleTemps(const QString& path) {
  const QFileInfo info(path);
  const QString prefix = info.fileName() + QStringLiteral(".tmp-");
  const QDir dir = info.absoluteDir();
  for (const QString& name :
       dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
    bool ok = false;
    // For "a.tmp-812" the prefix is "a.tmp-" and the pid 812. A suffix that is no positive number
    // belongs to no process, so that file is removed.
    const qint64 pid = QStringView(name).mid(prefix.size()).toLongLong(&ok);
    // A live process (this one or another instance) may be writing it.
    if (ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
    QFile::remove(dir.filePath(name));
  }
}

QString WriteAtomically(const QString& path, QByteArrayView bytes) {
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temp = QFile::encodeName(TempPathFor(path));
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());

  const int fd =
      injected("open", path) ? -1 : ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failure("open", TempPathFor(path));
  auto abandon = [&](const char* step) {
    // Taken before close() and unlink(), which may overwrite errno.
    const QString message = failure(step, path);
    ::close(fd);
    ::unlink(temp.constData());
    return message;
  };
  // The temporary may be left over from a killed save with other rights.
  if (::fchmod(fd, 0600) != 0) return abandon("chmod");
  if (injected("write", path) || !writeFully(fd, bytes.data(), bytes.size())) return abandon("write");
  // Must come before the rename: otherwise a power loss could leave the new name on content that
  // never reached the disk.
  if (injected("sync", path) || ::fsync(fd) != 0) return abandon("sync");
  // close() can still report a write error. It isn't sent through abandon(), which would close the
  // descriptor a second time.
  if (::close(fd) != 0) {
    const QString message = failure("close", path);
    ::unlink(temp.constData());
    return message;
  }
  if (injected("rename", path) || ::rename(temp.constData(), target.constData()) != 0) {
    const QString message = failure("rename", path);
    ::unlink(temp.constData());
    return message;
  }
  // The new content is in place; a failed folder flush only weakens durability
  // against power loss, so it is reported but the write stands.
  if (injected("syncdir", path) || !syncFolder(folder)) return failure("syncdir", path);
  return {};
}

QString SetAside(const QString& path, const QDateTime& when) {
  const QString base =
      path + QStringLiteral(".unreadable-") + when.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
  const QByteArray source = QFile::encodeName(path);
  for (int n = 1; n < 1000; ++n) {
    // The first try has no number, the second ends in "-2", the last in "-999"; after that the
    // result is empty.
    const QString aside = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
    const QByteArray dest = QFile::encodeName(aside);
    // link() never replaces an existing file, so a set-aside file is never lost.
    if (::link(source.constData(), dest.constData()) == 0) {
      ::unlink(source.constData());
      syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
      return aside;
    }
    if (errno == EEXIST) continue;
    // Folders without hard links: rename when the name is free.
    struct stat st;
    // lstat() doesn't follow links, so even a dangling symlink counts as a taken name.
    if (::lstat(dest.constData(), &st) == 0) continue;
    if (::rename(source.constData(), dest.constData()) == 0) return aside;
    return {};
  }
  return {};
}

QString MoveNoReplace(const QString& from, const QString& to) {
  if (QFileInfo::exists(to)) return to + QStringLiteral(" exists already");
  const QByteArray source = QFile::encodeName(from);
  const QByteArray dest = QFile::encodeName(to);
  if (injected("move", from)) return failure("move", from);
  // link() fails on an existing target, so a file that appeared meanwhile stays.
  if (::link(source.constData(), dest.constData()) == 0) {
    ::unlink(source.constData());
  } else if (errno == EEXIST) {
    return to + QStringLiteral(" exists already");
  } else if (::rename(source.constData(), dest.constData()) != 0) {
    return failure("move", from);
  }
  syncFolder(QFile::encodeName(QFileInfo(to).absolutePath()));
  // A move between folders changes both, so the source folder is flushed too.
  if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
    syncFolder(QFile::encodeName(QFileInfo(from).absolutePath()));
  return {};
}

bool ReadAll(const QString& path, QByteArray* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *out = file.readAll();
  // readAll() returns whatever it got, so only error() tells a broken read from a short file. *out
  // may then hold partial data.
  return file.error() == QFileDevice::NoError;
}

void SetFaultHookForTest(std::function<bool(const char* step)> hook) {
  // Wrapping an empty function would give a hook that looks set and throws when called, so the
  // stored one is cleared instead.
  if (!hook) {
    faultHook() = {};
    return;
  }
  faultHook() = [hook = std::move(hook)](const char* step, const QString&) { return hook(step); };
}

void SetPathFaultHookForTest(std::function<bool(const char* step, const QString& path)> hook) {
  faultHook() = std::move(hook);
}

}  // namespace StoreFiles
