#pragma once
// The enumerations every subsystem shares. All are 32-bit signed; where the
// server sends a value as text ("0", "1" ...), compare against
// PinoEnums::Text(value), the decimal text of the value.

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace PinoEnums {
Q_NAMESPACE
QML_ELEMENT  // B.PinoEnums.<Value>

enum class Lang : qint32 { ja = 0, en = 1 };
Q_ENUM_NS(Lang)

// Classification of one organiser popup of a ticket for one moment.
enum class PerformancePopup : qint32 {
  NoPopup = 0,
  BeforeTime = 1,
  TimeToShow = 2,
  AfterTime = 3,
  NotTiming = 4,
  Checked = 5,
};
Q_ENUM_NS(PerformancePopup)

enum class Popup : qint32 { INVALID = 0, VALID = 1 };
Q_ENUM_NS(Popup)

enum class PerformancePopupTiming : qint32 { Startup_PreEnter = 0, Startup = 1, PreEnter = 2 };
Q_ENUM_NS(PerformancePopupTiming)

enum class PerformancePopupCount : qint32 { UntilConfirm = 0, OnceADay = 1, Only1Time = 2 };
Q_ENUM_NS(PerformancePopupCount)

enum class PerformancePopupAgreementType : qint32 { NoScroll = 0, ScrollToEnd = 1 };
Q_ENUM_NS(PerformancePopupAgreementType)

// Precedence of an overlay in the popup stack; a lower value is shown first.
enum class PopupHierarchy : qint32 {
  AuthError = 0,
  Error = 1,
  Startup = 2,
  Default = 3,
  PreEnter = 4,
  LastPreEnter = 5,
};
Q_ENUM_NS(PopupHierarchy)

enum class NewsPopupDisplay : qint32 { INVALID = 0, VALID = 1 };
Q_ENUM_NS(NewsPopupDisplay)

// Client-side status codes placed in status_cd.
enum class APIStatus : qint32 { Valid = 200, Unexpected = 500, NoResponse = 501 };
Q_ENUM_NS(APIStatus)

enum class AccidentMode : qint32 { INVALID = 0, VALID = 1, CHILD = 2 };
Q_ENUM_NS(AccidentMode)

// The server's judgement of the external-application code of a deep link.
enum class ExAppCode : qint32 { INVALID = 0, VALID_TICKET = 1, VALID_NO_TICKET = 2, NO_RES = 10 };
Q_ENUM_NS(ExAppCode)

enum class TicketBundleStatus : qint32 { VALID = 0, INVALID = 1, EXCHANGED = 2 };
Q_ENUM_NS(TicketBundleStatus)

enum class OffLine : qint32 { INVALID = 0, VALID = 1 };
Q_ENUM_NS(OffLine)

enum class ResaleDisplay : qint32 { HIDDEN = 0, DISPLAY = 1 };
Q_ENUM_NS(ResaleDisplay)

enum class TimeAvailability : qint32 { Disable = 0, BeforeAvailableTime = 1, Available = 2 };
Q_ENUM_NS(TimeAvailability)

enum class InvitationFlag : qint32 { INVALID = 0, VALID = 1 };
Q_ENUM_NS(InvitationFlag)

// seat_partition (sent as text): when the seat number may be shown.
enum class SeatPartition : qint32 { AllTime = 1, AfterEntering = 2, OnSchedule = 3, Undecided = 4 };
Q_ENUM_NS(SeatPartition)

// Result of the device-clock check.
enum class Fairness : qint32 { UNKNOWN = 0, CORRECT = 1, INCORRECT = 2 };
Q_ENUM_NS(Fairness)

enum class UserInfo : qint32 { UNNECESSARY = 0, NECESSARY = 1 };
Q_ENUM_NS(UserInfo)

enum class IsMyTicket : qint32 { Unknown = 0, Yes = 1, No = 2 };
Q_ENUM_NS(IsMyTicket)

// child_admission (sent as text).
enum class ChildAdmission : qint32 { INVALID = 0, VALID = 1 };
Q_ENUM_NS(ChildAdmission)

enum class DistributionType : qint32 {
  Invi_One = 0,
  Invi_Single = 1,
  Invi_Batch_UsrInfo = 2,
  Invi_Batch_NoUsrInfo = 3,
  NoInvi_One = 4,
  NoInvi_Batch = 5,
};
Q_ENUM_NS(DistributionType)

enum class ResalePopupType : qint32 { INVALID = 0, START = 1, ANNOUNCE = 2 };
Q_ENUM_NS(ResalePopupType)

// Answer of an overlay to the system back key.
enum class WindowBackStatus : qint32 { NoWindow = 0, Closed = 1, Back = 2, NotClosed = 3 };
Q_ENUM_NS(WindowBackStatus)

// The decimal text of an enumeration value, as the server writes it.
template <typename E>
QString Text(E value) {
  return QString::number(static_cast<qint32>(value));
}

// The member name of an enumeration value ("Available"), for log lines.
template <typename E>
QString Name(E value) {
  const auto meta = QMetaEnum::fromType<E>();
  const char* key = meta.valueToKey(static_cast<int>(value));
  return key ? QString::fromLatin1(key) : QString::number(static_cast<qint32>(value));
}

}  // namespace PinoEnums

// Server status codes of the SMS verification.
enum class ErrorCode : qint32 {
  SMS_LIMIT_COUNT_REACHED = 350,
  ONETIME_CODE_DISABLED = 351,
  ONETIME_CODE_EXPIRED = 352,
  SMS_AUTH_REGISTERED = 353,
  ONETIME_CODE_NONE = 354,
  NO_AID_FIND = 355,
  ONETIME_CODE_REGISTERED = 356,
};
