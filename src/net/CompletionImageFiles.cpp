/*
 * Gives the image folder and deletes the indexed files in it, going by the index entries and not
 * by a listing of the folder.
 */
#include "net/CompletionImageFiles.h"

#include <QDir>
#include <QFile>

#include "core/ScreenDebugLog.h"

namespace CompletionImageFiles {

QString Dir(const QString& dataDir) {
  return dataDir + QStringLiteral("/images/completonImages/");
}

namespace {

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

int DeleteAll(const QString& dataDir, const QList<Wire::CompletionImgDat>& index) {
  const QString dir = Dir(dataDir);
  int deleted = 0;
  for (const Wire::CompletionImgDat& entry : index) {
    if (!isPlainFileName(entry.fileName)) continue;
    const QString path = dir + entry.fileName;
    if (!QFile::exists(path)) continue;
    ScreenDebugLog::instance().Write(QStringLiteral("updateRemove:") + entry.fileName);
    // A file that cannot be removed is not counted and does not stop the loop; the index itself
    // stays as it was.
    if (QFile::remove(path)) ++deleted;
  }
  return deleted;
}

}  // namespace CompletionImageFiles
