#pragma once
// File operations of the state store: the crash-safe whole-file write and
// setting aside a file the store cannot read.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>

namespace StoreFiles {

// Writes `bytes` as the whole content of `path`, readable by the app's user
// only: a temporary file beside it is written, flushed to disk and renamed over
// `path`, then the folder is flushed. On failure the previous file is left as
// it was and the message says what failed; on success the message is empty.
QString WriteAtomically(const QString& path, QByteArrayView bytes);

// The temporary file WriteAtomically uses for `path` in this process. Each
// process has its own, so two instances sharing a folder never write into
// each other's half-written file.
QString TempPathFor(const QString& path);

// Removes temporaries of `path` left by processes that died while saving.
void RemoveStaleTemps(const QString& path);

// Moves `path` aside to "<path>.unreadable-<yyyyMMddTHHmmss>" (with "-2",
// "-3" ... when taken), never replacing another file. Returns the new path,
// or an empty string when the file could not be moved (it then stays as it is).
QString SetAside(const QString& path, const QDateTime& when);

// Moves `from` to `to` unless `to` exists; the message says why not, and is
// empty on success. Never replaces a file.
QString MoveNoReplace(const QString& from, const QString& to);

// Reads a whole file; false when it cannot be opened or read.
bool ReadAll(const QString& path, QByteArray* out);

// Tests make a step of WriteAtomically fail: the hook gets the step's name
// ("open", "write", "sync", "rename", "syncdir") and returns true to fail it.
void SetFaultHookForTest(std::function<bool(const char* step)> hook);
// The same with the path the step works on (the target of a write, the
// source of a move: step "move").
void SetPathFaultHookForTest(std::function<bool(const char* step, const QString& path)> hook);

}  // namespace StoreFiles
