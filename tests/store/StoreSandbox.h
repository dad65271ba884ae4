#pragma once
// A private data directory (D, with N beside it) for one test of the state
// store, the fixed key material of the fixtures, and helpers to read back
// what the store wrote.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "store/AppInfo.h"
#include "store/KeyFile.h"
#include "store/StateCipher.h"
#include "store/StoreFiles.h"
#include "support/ManualClock.h"

// Key material the generation fixtures were encrypted with.
inline KeyMaterial FixtureKey() {
  return {QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"),
          QStringLiteral("6fa459ea-ee8a-3ca4-894e-db77e160355e")};
}
inline KeyMaterial FixtureLegacyKey() {
  return {QStringLiteral("a8098c1a-f86e-41d3-9a0c-0305e82c3302"),
          QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da")};
}

inline QString FixturePath(const QString& name) {
  return QStringLiteral(TESSERA_FIXTURES_DIR "/store/") + name;
}

// Saves are written on the writer thread: what was saved is on disk first.
inline QByteArray ReadBytes(const QString& path) {
  AppInfo::FlushSaves();
  QByteArray out;
  StoreFiles::ReadAll(path, &out);
  return out;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

class StoreSandbox {
 public:
  StoreSandbox() {
    d_ = root_.filePath(QStringLiteral("files"));
    QDir().mkpath(d_);
    AppInfo::Unload();
    AppInfo::SetDataDir(d_);
  }
  ~StoreSandbox() {
    AppInfo::Unload();
    AppInfo::seams() = {};
  }
  StoreSandbox(const StoreSandbox&) = delete;
  StoreSandbox& operator=(const StoreSandbox&) = delete;

  QString d(const char* name) const { return d_ + QLatin1Char('/') + QLatin1String(name); }
  QString n(const char* name) const { return root_.filePath(QStringLiteral("local/")) + QLatin1String(name); }
  QString dataPath() const { return n(".app_data6j.dat"); }
  QString keyPath() const { return n(".k3.dat"); }
  QString rootPath() const { return root_.path(); }

  // A start of the application: drops the instance and loads from the files.
  AppInfo& start() {
    AppInfo::Unload();
    return AppInfo::instance();
  }

  void writeKey(const QString& path, const KeyMaterial& m) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteBytes(path, KeyFile::Format(m).toUtf8());
  }

  // The plaintext of the current data file under the current key file.
  QByteArray plaintext() const {
    const auto key = KeyFile::Parse(QString::fromUtf8(ReadBytes(keyPath())));
    if (!key) return {};
    const auto bytes = StateCipher::fromBase64(ReadBytes(dataPath()));
    if (!bytes) return {};
    return StateCipher::derive(*key).decrypt(*bytes).value_or(QByteArray());
  }

  // Files under the two folders whose names begin with `prefix`.
  QStringList filesStartingWith(const QString& prefix) const {
    QStringList out;
    for (const QString& dir : {d_, root_.filePath(QStringLiteral("local"))})
      for (const QString& name : QDir(dir).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        out << dir + QLatin1Char('/') + name;
    return out;
  }

 private:
  QTemporaryDir root_;
  QString d_;
};

// The permission bits of a file (-1 when it is not there).
inline int modeOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 0777);
}

// The store's record of the key and data files it read and wrote, a line an event.
inline QStringList logLines() {
  return AppInfo::Files().LogKeyAndDat().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Takes a test's write-fault hook off the store when the test ends.
struct FaultReset {
  ~FaultReset() { StoreFiles::SetFaultHookForTest({}); }
};
