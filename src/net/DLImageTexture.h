#pragma once
// The completion-image cache: the organiser's picture for a performance date,
// kept as a PNG file named after the numeric ids, downloaded once per version
// ("ticket/completion_img"), checked against its MD5 digest before it is
// written, replaced when a ticket names a newer version and deleted when no
// ticket refers to it any more. Its index is AppInfo.CompletionImgDats.
//
// A file in the folder is only ever written after its digest matched, so a
// file that exists is a verified image: a newer version or a failed download
// keeps the previous file in use until the new one has arrived and passed.

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

#include "net/APIRecords.h"

class API;
class AppInfo;

class DLImageTexture {
 public:
  using Status = Wire::CompletionImgDat::DLTextureStatus;

  // Null: the application's own client and state (looked up at each use,
  // since the state can be reloaded).
  explicit DLImageTexture(API* api = nullptr, AppInfo* info = nullptr);
  // The one cache of the application: the state's index, and the client that
  // Install named (the application's own client until then).
  static DLImageTexture& Instance();
  static void Install(API& api);

  // While true the cache's steps are written to the log output and the
  // on-screen debug log, and the index is printed after each full pass.
  bool DebugCompleteImage = true;

  // Full pass: drops entries (and files) no ticket refers to, marks newer
  // versions to be fetched, frees entries that are not valid when `reset`,
  // then brings every ticket of both lists up to date. Saves.
  void DownloadAllCompletionImages(bool reset);
  // Brings one ticket's image up to date. `datIndex` -1: the entry is looked
  // up by file name. With `updateCheck` the stored version is compared first.
  void DownloadCompletionImage(const Wire::ResponseTicket& ticket, int datIndex, bool updateCheck);
  // Deletes every indexed file that exists; the caller empties the index.
  void deleteCompletionImagesAll();

  // "<performance_id>_<performance_detail_id>.png".
  static QString GetFileName(const Wire::ResponseTicket& ticket);
  static QString GetFileName(qint32 performanceId, qint32 performanceDetailId);
  // The folder of the images ("/images/completonImages/" in the data directory).
  QString CompletionImageDir() const;

  // The verified image file of a performance date for display, or an empty
  // text when there is none (never downloaded, refused, or no longer referred to).
  QString ValidImagePath(qint32 performanceId, qint32 performanceDetailId) const;
  // Reads a saved image; a null image when the file is missing, is not a PNG,
  // or (with a valid `correctSize`) has another pixel size.
  QImage loadPngTexture(const QString& path, QSize correctSize = {}) const;

 private:
  int indexOf(const QString& fileName) const;
  void deleteCompletionImageWithIndex(int i);
  void CheckListDownloadCompletionImage(const Wire::TicketList& list);
  void download(const Wire::ResponseTicket& ticket, int datIndex);
  void saveImage(const QString& fileName, const QString& requestedVersion, const Wire::CompletionImg& image);
  bool removeFile(const QString& fileName, const char* why);
  void DebugPrintCompletionImgDats();
  void debug(const QString& line) const;
  void warn(const QString& line) const;

  API& api() const;
  AppInfo& info() const;

  QPointer<API> api_;
  AppInfo* info_ = nullptr;
};
