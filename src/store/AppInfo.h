#pragma once
// The one persisted state record of the application, and its single
// instance. Screens and the server client read and change the fields
// directly; every change that must survive a restart is followed by Save(),
// which rewrites the whole encrypted data file (AppInfoFiles).
//
// The instance is made and loaded on first access: older file generations are
// migrated, the data file is read (or the state starts empty) and saved once.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "net/APIRecords.h"
#include "store/AppInfoFiles.h"

// The offline queues of a number that signed out (see AppInfo::HeldOfflineQueues).
struct HeldQueues {
  QString tel = QStringLiteral("");
  QList<Wire::OfflineDat> EntranceOfflineTickets;
  QList<Wire::OfflineDat> BundleOfflineTickets;
  QList<Wire::OfflinePopupConfirmDat> PopupConfirmOfflineDats;

  bool isEmpty() const {
    return EntranceOfflineTickets.isEmpty() && BundleOfflineTickets.isEmpty() &&
           PopupConfirmOfflineDats.isEmpty();
  }
  static const Json::Table<HeldQueues>& JsonFields();
};

class AppInfo {
 public:
  // ---- stored fields, in the order of the data file's keys ----
  QString LoginTel;  // none until a sign-in
  QString SessionId = QStringLiteral("");
  QString SessionIdTime = QStringLiteral("");
  QString aid;
  QList<Wire::ResponseNews> News;
  Wire::TicketList EntranceQueue;  // nothing fills it
  Wire::TicketList AvailableTickets;
  Wire::TicketList UsedTickets;
  Wire::TicketList RevokedTickets;  // emptied at every load
  Wire::TicketPtr CurrentTicket;    // not stored
  QString AccidentPasscode = QStringLiteral("");
  QList<Wire::AccidentDat> AccidentDats;
  QList<Wire::AccidentLog> AccidentLogs;
  bool PermissionErrLog = false;
  bool IsDisplayedLoginTutorialSMS = false;
  bool IsDisplayedTopBatchHint = false;
  bool IsDisplayedTopSingleHint = false;
  bool IsDisplayedEntrylHint = false;
  bool IsDisplayedDetailHint = false;
  qint32 IntervalAuthConfirmTime = 120;
  QString LastEnteredPerformanceTime = QStringLiteral("0001-01-01 00:00:00");
  qint32 LastEnteredPerformanceID = 0;
  Wire::CustomerDat CustomerDat;  // not stored: the working copy of the form
  QString CustomerDatRecorded = QStringLiteral("0001-01-01 00:00:00");
  QHash<QString, bool> EntranceAuth;         // not stored
  QHash<qint32, QString> ErrorMessageTexts;  // not stored
  QList<Wire::OfflineDat> EntranceOfflineTickets;
  QList<Wire::OfflineDat> BundleOfflineTickets;
  QList<Wire::OfflinePopupConfirmDat> PopupConfirmOfflineDats;
  QList<Wire::CompletionImgDat> CompletionImgDats;
  QString ErrorLogOffline = QStringLiteral("");
  // Entries made at the gate (and popup confirmations) that the server has
  // not received yet must survive a sign-out such as an expired session: the
  // sign-out moves the three queues here with the number they were made
  // under; the next sign-in of that number puts them back in front of its
  // queues, and a sign-in of another number drops them. Stored under its own
  // key, after the fields above.
  HeldQueues HeldOfflineQueues;
  // The latest time the outage mode trusted (server pattern): with no server
  // time known, its clock never goes back behind it, so an outage cannot be
  // stretched by setting the device clock back before a restart. Stored
  // under its own key, after the fields above.
  QString AccidentClockMark = QStringLiteral("0001-01-01 00:00:00");

  static const Json::Table<AppInfo>& JsonFields();

  // ---- the instance ----
  static AppInfo& instance();
  // The persistent data directory (D); set before the first access. The
  // no-backup folder N is "local" beside it.
  static void SetDataDir(const QString& dir);
  static QString DataDir();
  // Starts reading (and decrypting, and reading as the state) the state
  // files of DataDir() on a worker thread, for the first access to take: at
  // start-up the reading overlaps the window's set-up. Call after SetDataDir
  // and the platform's install.
  static void ReadAhead();
  // Drops the instance so the next access starts again from the files (tests,
  // and a change of data directory).
  static void Unload();
  // The files behind the instance (key material, log of this start ...).
  static AppInfoFiles& Files();

  // ---- operations ----
  // Each argument that is not null replaces LoginTel, SessionId, aid; a
  // session id also stamps SessionIdTime. Then Save.
  void Set(const QString& tel, const QString& sessionId, const QString& aid);
  // Writes the whole state: serialised here, then encrypted, written and
  // flushed to disk on the writer thread (StateWriter), newest state first.
  // Returns the save's generation for WhenSaved; 0 when nothing could be
  // written (logged at once). On failure the previous file stays and the
  // failure is logged ("Error : ...").
  quint64 Save();
  // Calls `done` on this thread once the save `generation` (or a newer one)
  // is on disk; written is false when that write failed or nothing was saved.
  // A request that must not leave before its save waits here.
  static void WhenSaved(quint64 generation, std::function<void(bool written)> done);
  // Blocks until every save made so far is on disk (shutdown, the move to the
  // background, and before reading the file back).
  static void FlushSaves();
  void ResetDatA();
  void ResetDatB();
  void DeleteAccount();

  static QString JCaesar(const QString& source, int16_t shift);

  // The first ticket with this reservation number, unused list first.
  Wire::TicketPtr FindTicket(const QString& reservationNo) const;

  // The state's JSON text, as Save encrypts it.
  QByteArray ToJsonText() const;
  // Reads a data file's plaintext as the state; false (out untouched, *error
  // naming the failure) when it is not a JSON object.
  static bool ReadJsonText(const QByteArray& plaintext, AppInfo& out, QString* error);

  // ---- Entrance records and lookups (EntranceRecords.cpp) ----
  // One selected person of a swipe: the ticket, the companion ticket (none
  // for the buyer's own seat) and the number shown on the row.
  struct EntrancePerson {
    Wire::TicketPtr ticket;
    Wire::InvitationPtr invitation;
    QString ReservationNo;
  };
  // The number the server knows a seat by: the companion ticket's number, or
  // the buyer's reservation_user_no, or reservation_no + "001".
  static QString EntranceItemKey(const Wire::ResponseTicket& ticket, const Wire::ResponseInvitation* invitation);
  // Queues the swipe (one entry holding every person not queued yet) and
  // saves. Returns the entry's id, empty when nothing was queued.
  QString AddEntranceOffline(const QList<EntrancePerson>& tickets, bool isBundle, bool isFellowApprovalMode);
  // The same without the save, keeping the accident mode of the swipe and the
  // one completion time of the swipe, so the caller saves the queue together
  // with the entered marks.
  QString QueueEntranceOffline(const QList<EntrancePerson>& tickets, bool isBundle, bool isFellowApprovalMode,
                               int accidentMode, const QString& completionTime);
  // Removes the entry with this id from whichever queue holds it (no save);
  // false when no queue holds it.
  bool RemoveOfflineEntry(const QString& entryId);
  const Wire::OfflineDat* FindOfflineEntry(const QString& entryId) const;
  // Entries of old files carry no id: they get one here (no save).
  void EnsureOfflineEntryIds();
  void AddPopupConfirmOfflineDats(const QString& session_id, const QString& reservation_no,
                                  const QString& popup_id);
  void SaveErrorLogOffline(const QString& errorLog);
  // The open ticket's buyer is the signed-in holder.
  bool IsApplicant() const;
  // From when the customer data must be confirmed again (minimum date: never recorded).
  QDateTime CustomerDatUpdateDate() const;
  void AddCompletionImgDat(Wire::CompletionImgDat dat);
  void RemoveCompletionImgDat(const Wire::CompletionImgDat& dat);
  void RemoveAtCompletionImgDat(int i);
  // One part of a live entry of a ticket that may not be kept offline: which
  // seat (found again by key), what it was before the swipe, and the swipe's time.
  struct PendingPart {
    QString reservationNo;  // the ticket's reservation_no
    QString invitationNo;   // empty for the buyer's own seat
    qint32 previousStatus = 0;
    QString previousTime;
    QString completionTime;
  };
  struct PendingLiveEntry {
    QString id;
    bool isBundle = false;
    QList<PendingPart> parts;
  };
  // Entries of that kind whose answer has not come yet (working state). Their
  // marks are on the records for the screen but never reach the file: Save
  // writes those parts as they were before the swipe.
  QList<PendingLiveEntry> PendingLiveEntries;
  // After a refresh: the parts of every queued or pending entry are entered
  // again on the fresh lists, so a list fetched before the server heard of an
  // entry does not undo it on the screen.
  void KeepLocalEntries();
  // Sets one part (status and time) found by key; false when the lists hold
  // no such seat.
  bool SetEntrancePart(const QString& reservationNo, const QString& invitationNo, bool isBundle, qint32 status,
                       const QString& time);
  // The part's current status and time; false when the lists hold no such seat.
  bool GetEntrancePart(const QString& reservationNo, const QString& invitationNo, bool isBundle,
                       qint32* status, QString* time) const;

  // What the rest of the application plugs in: the screens, dialogs and
  // server calls the state store triggers but does not own.
  struct Seams {
    // The on-screen debug log; unset, lines go to ScreenDebugLog.
    std::function<void(const QString& line)> debugLog;
    std::function<void()> deleteCompletionImagesAll;
    std::function<void()> resetTopScreenState;
    std::function<void()> discardPreparedScene;
    // Account deletion: the confirmation dialog (calls onConfirm on its
    // primary button), the loading dialog, the server call and its answer,
    // the error dialog, and the way back to the SMS login scene. Unset, the
    // dialog and the scene change go through the scene controller.
    std::function<void(std::function<void()> onConfirm)> confirmDeleteAccount;
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    std::function<void(const QString& aid, const QString& sessionId,
                       std::function<void(int statusCd)> answer)>
        deleteUserInfo;
    std::function<void(int statusCd)> showError;
    std::function<void()> changeToSmsLogin;
  };
  static Seams& seams();

 private:
  void startUp();
  // Puts the pending live parts back as they were before their swipe (for
  // the file), or marks them entered again.
  void applyPendingLive(bool entered);
  void debugLog(const QString& line) const;
  // Moves the three offline queues into HeldOfflineQueues under the signed-in number.
  void holdOfflineQueues();
  // After a sign-in: gives the held queues back to the same number, or drops them.
  void settleHeldQueues();
};
