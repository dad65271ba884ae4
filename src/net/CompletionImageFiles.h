#pragma once
// Where the completion images are kept, and removing them all (a reset). The
// index of the files is AppInfo.CompletionImgDats; its owner empties it.

#include <QList>
#include <QString>

#include "net/APIRecords.h"

namespace CompletionImageFiles {

// The folder of the images in the persistent data directory `dataDir`.
QString Dir(const QString& dataDir);

// Deletes the file of every index entry that exists (debug line
// "updateRemove:" and the name for each). An entry whose name is not a plain
// file name of the folder is skipped: nothing outside the folder is touched.
// Returns the number of files deleted.
int DeleteAll(const QString& dataDir, const QList<Wire::CompletionImgDat>& index);

}  // namespace CompletionImageFiles
