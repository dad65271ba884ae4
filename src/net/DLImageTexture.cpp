/*
 * Keeps one image file per performance and detail id on disk in step with the ticket lists, with
 * an index in AppInfo that records each file's version and status. An entry goes from WAIT to
 * LOADING when download asks the API, and to VALID once saveImage has checked and written the
 * answer; a refused, damaged or unsaved image puts it back to WAIT for a later pass.
 * DownloadAllCompletionImages goes over the whole index, DownloadCompletionImage handles one
 * ticket. Answers may arrive after the index has changed, so they find their entry again by file
 * name.
 */
#include "net/DLImageTexture.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include "core/Etc.h"
#include "core/ScreenDebugLog.h"
#include "net/API.h"
#include "net/CompletionImageFiles.h"
#include "store/AppInfo.h"
#include "store/Hash.h"

Q_LOGGING_CATEGORY(lcImages, "tessera.images")

namespace {

using Dat = Wire::CompletionImgDat;
using Status = DLImageTexture::Status;

QString statusName(qint32 status) {
  switch (Status(status)) {
    case Status::WAIT:
      return QStringLiteral("WAIT");
    case Status::LOADING:
      return QStringLiteral("LOADING");
    case Status::PAUSE:
      return QStringLiteral("PAUSE");
    case Status::VALID:
      return QStringLiteral("VALID");
  }
  return QString::number(status);
}

// Only names the cache makes itself ("<digits>_<digits>.png") are ever joined
// to the folder: a name read back from the state cannot reach another file.
bool isImageFileName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,10}_[0-9]{1,10}\\.png$"));
  return pattern.match(name).hasMatch();
}

// A date in year 1 or before counts as unreadable like an invalid one; callers then leave the
// entry and its file alone.
bool unreadable(const QDateTime& t) {
  return !t.isValid() || t.date().year() <= 1;
}

QDateTime versionOf(const Wire::ResponseTicket& ticket) {
  return Etc::DateTimeParse(ticket.image_last_update, QStringLiteral("image_last_update"));
}

}  // namespace

// Null pointers are allowed: api() and info() then fall back to the shared instances at each call.
DLImageTexture::DLImageTexture(API* api, AppInfo* info) : api_(api), info_(info) {}

DLImageTexture& DLImageTexture::Instance() {
  static DLImageTexture* cache = new DLImageTexture();
  return *cache;
}

void DLImageTexture::Install(API& api) {
  // Only the pointer is kept: the API object must outlive its use by the shared cache.
  Instance().api_ = &api;
}

API& DLImageTexture::api() const {
  return api_ ? *api_ : API::instance();
}

AppInfo& DLImageTexture::info() const {
  return info_ ? *info_ : AppInfo::instance();
}

// The name is also the key of the index: ids 12 and 3 give "12_3.png", so tickets with the same
// two ids share one entry and one file.
QString DLImageTexture::GetFileName(qint32 performanceId, qint32 performanceDetailId) {
  return QString::number(performanceId) + QLatin1Char('_') + QString::number(performanceDetailId) +
         QStringLiteral(".png");
}

QString DLImageTexture::GetFileName(const Wire::ResponseTicket& ticket) {
  return GetFileName(ticket.performance_id, ticket.performance_detail_id);
}

QString DLImageTexture::CompletionImageDir() const {
  return CompletionImageFiles::Dir(AppInfo::DataDir());
}

void DLImageTexture::debug(const QString& line) const {
  if (!DebugCompleteImage) return;
  if (api().hooks.log)
    api().hooks.log(API::LogLevel::Info, line);
  else
    ScreenDebugLog::instance().Write(line);
}

void DLImageTexture::warn(const QString& line) const {
  if (api().hooks.log)
    api().hooks.log(API::LogLevel::Warning, line);
  else
    qCInfo(lcImages).noquote() << line;  // below warning level: a server's refusal is no fault of the program
}

// A position holds only until the index changes; a removal shifts the entries behind it, so it is
// looked up again after an add and in an answer.
int DLImageTexture::indexOf(const QString& fileName) const {
  for (qsizetype i = 0; i < info().CompletionImgDats.size(); ++i)
    if (info().CompletionImgDats[i].fileName == fileName) return int(i);
  return -1;
}

bool DLImageTexture::removeFile(const QString& fileName, const char* why) {
  if (!isImageFileName(fileName)) return false;
  const QString path = CompletionImageDir() + fileName;
  if (!QFile::exists(path)) return false;
  debug(QString::fromLatin1(why) + fileName);
  return QFile::remove(path);
}

void DLImageTexture::deleteCompletionImageWithIndex(int i) {
  if (i < 0 || i >= info().CompletionImgDats.size()) return;
  removeFile(info().CompletionImgDats[i].fileName, "unuseRemove:");
  info().RemoveAtCompletionImgDat(i);
}

void DLImageTexture::deleteCompletionImagesAll() {
  CompletionImageFiles::DeleteAll(AppInfo::DataDir(), info().CompletionImgDats);
}

void DLImageTexture::DownloadAllCompletionImages(bool reset) {
  debug(QStringLiteral("Method:DownloadAllCompletionImages"));
  const Wire::TicketList& unused = info().AvailableTickets;
  const Wire::TicketList& used = info().UsedTickets;
  // With no tickets at all nothing is cleaned up either: the index and the files stay as they are.
  if (unused.isEmpty() && used.isEmpty()) return;

  auto find = [&](const QString& fileName) -> Wire::TicketPtr {
    for (const Wire::TicketList* list : {&unused, &used})
      for (const auto& t : *list)
        if (t && GetFileName(*t) == fileName) return t;
    return nullptr;
  };

  // Backwards, because a removal shifts only entries already visited. With entries 0 to 4,
  // removing 3 moves 4 down and the loop goes on at 2.
  for (int i = int(info().CompletionImgDats.size()) - 1; i >= 0; --i) {
    Dat& dat = info().CompletionImgDats[i];
    const Wire::TicketPtr ticket = find(dat.fileName);
    if (!ticket || ticket->image_last_update.isEmpty()) {
      deleteCompletionImageWithIndex(i);
      continue;
    }
    const QDateTime version = versionOf(*ticket);
    if (unreadable(version)) {
      warn(QStringLiteral("cannot perse img date: ") + ticket->image_last_update);
      continue;
    }
    if (version > dat.LastUpdate()) {
      // The previous file stays in use until the new version has arrived and passed its check.
      dat.lastUpdateStr = ticket->image_last_update;
      // WAIT makes the list check below fetch the image, even with the old file still on disk.
      dat.status = qint32(Status::WAIT);
    } else if (reset && dat.status != qint32(Status::VALID)) {
      // An entry left LOADING, for instance saved so before the program ended, would be skipped
      // from then on; reset makes it eligible again.
      dat.status = qint32(Status::WAIT);
      debug(QStringLiteral("ResetImgStatus:") + dat.fileName + QLatin1Char(':') + statusName(dat.status));
    }
  }

  // A performance in both lists is marked LOADING by the first pass, and the second skips it while
  // that lasts.
  CheckListDownloadCompletionImage(unused);
  CheckListDownloadCompletionImage(used);
  info().Save();
  DebugPrintCompletionImgDats();
}

void DLImageTexture::CheckListDownloadCompletionImage(const Wire::TicketList& list) {
  // A copy: an answer arriving while this runs cannot change the list under it.
  const Wire::TicketList tickets = list;
  for (const auto& t : tickets) {
    if (!t || t->image_last_update.isEmpty()) continue;
    const QString fileName = GetFileName(*t);
    int i = indexOf(fileName);
    if (i < 0) {
      Dat dat;
      dat.fileName = fileName;
      dat.lastUpdateStr = t->image_last_update;
      info().AddCompletionImgDat(dat);
      i = indexOf(fileName);
    }
    // No version check here: the caller has already compared versions and marked outdated entries
    // WAIT.
    DownloadCompletionImage(*t, i, false);
  }
}

// With updateCheck the ticket's version is compared first, which may remove the image, or end the
// call because the file is current or the date unreadable. Without it only status and file decide.
// A datIndex of -1 means look the entry up; an index past the end counts as no entry.
void DLImageTexture::DownloadCompletionImage(const Wire::ResponseTicket& ticket, int datIndex, bool updateCheck) {
  debug(QStringLiteral("Method:DownloadCompletionImage"));
  const QString fileName = GetFileName(ticket);
  const QString path = CompletionImageDir() + fileName;
  if (datIndex == -1) datIndex = indexOf(fileName);
  if (datIndex >= info().CompletionImgDats.size()) datIndex = -1;

  if (updateCheck) {
    const bool exists = QFile::exists(path);
    if (ticket.image_last_update.isEmpty()) {
      if (exists) removeFile(fileName, "UnuseRemove:");
      if (datIndex >= 0) info().RemoveAtCompletionImgDat(datIndex);
      return;
    }
    const QDateTime version = versionOf(ticket);
    if (unreadable(version)) {
      warn(QStringLiteral("CompletionImage time parse error."));
      return;
    }
    if (datIndex >= 0) {
      Dat& dat = info().CompletionImgDats[datIndex];
      if (version > dat.LastUpdate()) {
        // Kept until the new version has been verified.
        dat.lastUpdateStr = ticket.image_last_update;
        dat.status = qint32(Status::WAIT);
      } else if (exists && dat.status == qint32(Status::VALID)) {
        return;  // the file is current
      }
    }
  }

  if (datIndex < 0) {
    Dat dat;
    dat.fileName = fileName;
    dat.lastUpdateStr = ticket.image_last_update;
    info().AddCompletionImgDat(dat);
    download(ticket, indexOf(fileName));
    return;
  }
  const Dat& dat = info().CompletionImgDats[datIndex];
  if (dat.status == qint32(Status::LOADING)) {
    debug(QStringLiteral("aleadyLoading Skip:") + fileName);
    return;
  }
  // With updateCheck a current file has already returned above, so what gets here needs fetching.
  // Without it a VALID entry is fetched only if its file has gone.
  if (updateCheck || dat.status != qint32(Status::VALID) || !QFile::exists(path)) download(ticket, datIndex);
}

void DLImageTexture::download(const Wire::ResponseTicket& ticket, int datIndex) {
  if (datIndex < 0 || datIndex >= info().CompletionImgDats.size()) return;
  Dat& dat = info().CompletionImgDats[datIndex];
  // Set before the request, so that a second call for the same image is skipped while this one is
  // under way.
  dat.status = qint32(Status::LOADING);
  debug(QStringLiteral("status:") + statusName(dat.status));
  // Copies for the answer: dat refers into the list and may be gone or moved by then.
  const QString fileName = dat.fileName;
  const QString requested = dat.lastUpdateStr;
  const qint32 performanceId = ticket.performance_id;
  const qint32 detailId = ticket.performance_detail_id;
  api().CompletionImage(info().SessionId, performanceId, detailId,
                       [this, fileName, requested, performanceId, detailId](const API::Response& answer) {
                         if (answer.status_cd == 200 && answer.data.completion_img) {
                           saveImage(fileName, requested, *answer.data.completion_img);
                           return;
                         }
                         const int i = indexOf(fileName);
                         if (i < 0) {
                           warn(QStringLiteral("Error NotFound:") + fileName);
                           return;
                         }
                         Dat& d = info().CompletionImgDats[i];
                         d.status = qint32(Status::WAIT);
                         warn(QStringLiteral("Error: apiStatus : %1").arg(answer.status_cd));
                         warn(QStringLiteral("imageStatus : ") + statusName(d.status));
                         warn(QStringLiteral("performance id : %1 %2").arg(performanceId).arg(detailId));
                       });
  info().Save();
}

// The entry and its version are checked before decoding, the MD5 before writing, and VALID is set
// only after the commit, so a failed step leaves the previous file in place.
void DLImageTexture::saveImage(const QString& fileName, const QString& requestedVersion,
                               const Wire::CompletionImg& image) {
  const int i = indexOf(fileName);
  if (i < 0) {
    // No ticket refers to the image any more: nothing is written.
    warn(QStringLiteral("Error NotFound:") + fileName);
    return;
  }
  Dat& dat = info().CompletionImgDats[i];
  if (dat.lastUpdateStr != requestedVersion) return;  // a newer version was asked for meanwhile
  // fromBase64 skips characters it does not know and reports nothing; damage shows up in the
  // digest below.
  const QByteArray bytes = QByteArray::fromBase64(image.img.toLatin1());
  const QString digest = Hash::MD5Hash(bytes);
  // Only the received digest is lower-cased, so a match needs MD5Hash to return lower-case hex.
  if (digest != image.md5.toLower()) {
    debug(QStringLiteral("Error Hash:") + fileName);
    warn(QStringLiteral("originalHash  : ") + image.md5);
    warn(QStringLiteral("loadedImgHash : ") + digest);
    // Never written; the next pass asks again.
    dat.status = qint32(Status::WAIT);
    info().Save();
    return;
  }
  if (!isImageFileName(fileName)) return;
  const QString dir = CompletionImageDir();
  QDir().mkpath(dir);
  QSaveFile file(dir + fileName);  // the previous version is replaced only by a complete file
  // The tests run in order and stop at the first failure; without a commit() QSaveFile discards
  // what was written.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    warn(QStringLiteral("Error Save:") + fileName);
    dat.status = qint32(Status::WAIT);
    info().Save();
    return;
  }
  dat.status = qint32(Status::VALID);
  debug(QStringLiteral("savedImage:") + statusName(dat.status) + QLatin1Char(':') + fileName);
  info().Save();
}

// The status is not looked at: while a newer version is waiting or loading, the path of the older
// file is still returned. Empty when the index has no entry or the file is missing.
QString DLImageTexture::ValidImagePath(qint32 performanceId, qint32 performanceDetailId) const {
  const QString fileName = GetFileName(performanceId, performanceDetailId);
  if (indexOf(fileName) < 0) return {};
  const QString path = CompletionImageDir() + fileName;
  return QFile::exists(path) ? path : QString();
}

// Checks signature and size from the header bytes before the full decode, so a wrong file costs no
// decoding. A failure gives a null image. An invalid correctSize, such as a default QSize, accepts
// any size.
QImage DLImageTexture::loadPngTexture(const QString& path, QSize correctSize) const {
  QFile file(path);
  if (!file.exists()) {
    debug(QStringLiteral("file not found.: ") + path);
    return {};
  }
  if (!file.open(QIODevice::ReadOnly)) {
    warn(QStringLiteral("Texture Analyze Error : ") + file.errorString());
    return {};
  }
  const QByteArray bytes = file.readAll();
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
  // then width at 16 and height at 20, 4 bytes each, big-endian.
  if (bytes.size() < 24 || !bytes.startsWith(signature)) {
    warn(QStringLiteral("Texture Analyze Error : not a PNG file"));
    return {};
  }
  const auto width = qFromBigEndian<quint32>(bytes.constData() + 16);
  const auto height = qFromBigEndian<quint32>(bytes.constData() + 20);
  if (correctSize.isValid() && (qint64(width) != correctSize.width() || qint64(height) != correctSize.height())) {
    debug(QStringLiteral("Wrong Size W: %1 H: %2 ").arg(width).arg(height) + path);
    return {};
  }
  QImage out;
  if (!out.loadFromData(bytes, "PNG")) {
    warn(QStringLiteral("Texture Analyze Error : the image cannot be decoded"));
    return {};
  }
  return out;
}

void DLImageTexture::DebugPrintCompletionImgDats() {
  if (!DebugCompleteImage || !ScreenDebugLog::EnabledNow()) return;
  auto& log = ScreenDebugLog::instance();
  log.Write(QStringLiteral("compImgListCount:%1").arg(info().CompletionImgDats.size()));
  for (const Dat& dat : info().CompletionImgDats) {
    QString line = dat.fileName + QLatin1Char(':') + statusName(dat.status) + QLatin1Char(':') +
                   dat.LastUpdate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The name is tested first, so an odd name from the state is not joined to the folder.
    if (!isImageFileName(dat.fileName) || !QFile::exists(CompletionImageDir() + dat.fileName))
      line += QStringLiteral(" file not Exists.");
    log.Write(line);
  }
}
