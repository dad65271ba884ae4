#pragma once
// An admission by swipe, from the moment the swipe counts to the server's
// answer. It lives apart from the entry screen: the screen may be gone when
// the answer comes, and the ticket lists may have been replaced by a refresh,
// so every record is found again by its key.
//
// A ticket that may be kept offline (off_line 1, or under outage) is entered
// and queued in one save before its request goes out; while the request runs
// the entry is in flight (the upload chain leaves it alone); it leaves its
// queue only on a definite answer (API::IsDefiniteEntryAnswer). Any other
// seat is entered in memory only (never on disk) until the server's 200, and
// goes back to what it was before the swipe when the answer is anything else.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

#include "store/AppInfo.h"

class API;

// The values of one swipe, taken when it counts.
struct SwipeValues {
  QList<AppInfo::EntrancePerson> rows;  // in row order
  bool isBundle = false;
  bool isFellowApprovalMode = false;
  bool offlineCapable = false;
  QString accidentMode = QStringLiteral("0");  // "0", "1" or "2"
  QString completionTime;                       // ticket pattern, the device clock at the swipe
};

class EntryAdmission : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    Entered,     // the server took it
    Queued,      // kept entered and queued; uploaded later
    RolledBack,  // the parts are back as before the swipe
    Blocked,     // the version gate stopped it (rolled back unless queued)
  };
  Q_ENUM(Outcome)

  explicit EntryAdmission(QObject* parent = nullptr);
  static EntryAdmission& instance();
  // The client used; unset, API::instance().
  void setClient(API* api);

  // "invitation_reservation_no" of the rows: their keys joined by ",".
  static QString ReservationIds(const QList<AppInfo::EntrancePerson>& rows);
  // "accident_mode" at the swipe: "1" under outage, else "2" in fellow-approval
  // mode with a companion ticket among the rows, else "0".
  static QString AccidentMode(bool inAccident, bool fellowApprovalMode, const QList<AppInfo::EntrancePerson>& rows);

  // Marks the rows' parts entered with values.completionTime, records them
  // (queue and save, or memory) and sends the completion: a queued entry once
  // its save is on disk (AppInfo::WhenSaved), any other at once. Returns the
  // id of the admission (reported again by answered).
  QString Admit(const SwipeValues& values);

  // Admissions whose answer has not come.
  int Pending() const { return int(pending_.size()); }

 Q_SIGNALS:
  // The answer of an admission, after the records were settled.
  void answered(const QString& id, int statusCd, EntryAdmission::Outcome outcome, bool isBundle);
  // The admission's completion request was handed to the network.
  void requestSent(const QString& id);

 private:
  struct Admission {
    SwipeValues values;
    QList<AppInfo::PendingPart> parts;
  };
  void send(const QString& id);
  void settle(const QString& id, int statusCd);
  void rollBack(const Admission& a);
  API& client() const;

  QPointer<API> api_;
  std::map<QString, Admission> pending_;
};
