#pragma once
// The entry screen's footer: the fellow-approval bar with its switch, and
// the bar that links to the ticket's external application. The approval
// code of the gate staff is checked here too.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "net/APIRecords.h"

// The gate staff's approval code: built at run time from today's local date
// in the pattern of the build, never stored, shown or logged. Each wrong
// attempt doubles the wait before the next one is taken (1 s, 2 s, 4 s ...).
class FellowApprovalCode {
 public:
  explicit FellowApprovalCode(QString datePattern);
  FellowApprovalCode();  // the build's pattern
  enum class Result { Accepted, Wrong, TooSoon };
  Result Try(const QString& code);
  // Milliseconds until the next attempt is taken (0: now).
  qint64 WaitMs() const;
  int wrongAttempts() const { return wrong_; }

 private:
  QString pattern_;
  int wrong_ = 0;
  qint64 nextAllowedMs_ = 0;
};

class ButtonSwitch;

class EntryFooterOptionBars : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the entry screen")
  Q_PROPERTY(bool fellowApprovalBarVisible READ FellowApprovalBarActiveSelf NOTIFY changed)
  Q_PROPERTY(bool approvalOn READ approvalOn NOTIFY changed)
  Q_PROPERTY(bool exAppBarVisible READ exAppBarVisible NOTIFY changed)
  Q_PROPERTY(QString exAppButtonText READ exAppButtonText NOTIFY changed)
  Q_PROPERTY(QString fellowApprovalBarTitle READ fellowApprovalBarTitle CONSTANT)
  Q_PROPERTY(double height READ Height NOTIFY changed)
  // The approval switch of the layout (its knob follows approvalOn).
  Q_PROPERTY(QObject* approvalSwitch READ approvalSwitch WRITE setApprovalSwitch NOTIFY changed)
 public:
  explicit EntryFooterOptionBars(QObject* parent = nullptr);

  // Takes the ticket's external app (hidden when it has no link).
  void SetTicket(const Wire::ResponseTicket& ticket);
  // Turn the approval switch off or on without firing its actions.
  void ApprovalBtnOff();
  void ApprovalBtnOn();
  bool approvalOn() const { return approvalOn_; }
  QObject* approvalSwitch() const;
  void setApprovalSwitch(QObject* item);
  void FellowApprovalBarSetActive(bool active);
  bool FellowApprovalBarActiveSelf() const { return approvalBar_; }
  void ExAppLinkBarSetActive(bool active);
  bool exAppBarVisible() const { return exAppBar_; }
  QString exAppButtonText() const { return exAppText_; }
  QString fellowApprovalBarTitle() const;
  // 162 with the approval bar, else 72; 72 more with the external-app bar.
  double Height() const;

  // The link may be opened: https with a host, or a scheme of the build's
  // external applications.
  static bool MayOpen(const QString& url);
  Q_INVOKABLE void OpenExApp();

 Q_SIGNALS:
  void changed();

 private:
  QPointer<ButtonSwitch> switch_;
  bool approvalBar_ = false;
  bool approvalOn_ = false;
  bool exAppBar_ = false;
  QString exAppText_;
  QString exAppUrl_;
};
