#pragma once
// The entry screen: the ticket the holder shows at the gate. It shows the
// performance in the ticket's colours, a caution line, the rows of the
// reservation and the swipe target; a two-finger swipe in the ticket's tear
// direction admits the selected parts (EntryAdmission records and reports
// them). Entry mode admits entry parts, bundle mode redeems bundle parts.
// While it shows, a logo pattern keeps growing out of the ticket's centre and
// a cover hides the ticket while the screen is being recorded.
//
// The rows are the people list's (TicketPeople, whose host this screen is);
// the screen reaches them through Rows, which a test may fill with rows of
// its own.

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "entrance/EntryAdmission.h"
#include "entrance/EntryFooterOptionBars.h"
#include "entrance/TouchGestures.h"
#include "tickets/SeatScheduleWatch.h"
#include "tickets/TicketPeople.h"
#include "tickets/TicketPeopleHost.h"
#include "ui/MarouScreen.h"

class EntrySwipeArea;
class Tween;

class ScreenEntry : public MarouScreen, public TicketPeopleHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(TicketPeople* people READ people CONSTANT)
  Q_PROPERTY(QString titleText READ titleText NOTIFY ticketChanged)
  Q_PROPERTY(QString dateText READ dateText NOTIFY ticketChanged)
  Q_PROPERTY(QString timeText READ timeText NOTIFY ticketChanged)
  Q_PROPERTY(QColor textColor READ textColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor background0 READ background0 NOTIFY colorsChanged)
  Q_PROPERTY(QColor background1 READ background1 NOTIFY colorsChanged)
  Q_PROPERTY(QColor fingerprintColor READ fingerprintColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor cautionTextColor READ cautionTextColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor cautionBgColor READ cautionBgColor NOTIFY colorsChanged)
  Q_PROPERTY(QString cautionText READ cautionText NOTIFY cautionChanged)
  Q_PROPERTY(bool cautionVisible READ cautionVisible NOTIFY cautionChanged)
  Q_PROPERTY(bool isBundle READ IsBundle NOTIFY modeChanged)
  Q_PROPERTY(bool isQR READ isQR NOTIFY ticketChanged)
  Q_PROPERTY(bool fellowApprovalMode READ IsFellowApprovalMode NOTIFY modeChanged)
  Q_PROPERTY(bool baseCirclesVisible READ baseCirclesVisible NOTIFY swipeChanged)
  Q_PROPERTY(bool stripVisible READ stripVisible NOTIFY swipeChanged)
  Q_PROPERTY(QPointF stripPos READ stripPos NOTIFY stripMoved)
  Q_PROPERTY(bool verticalTear READ verticalTear NOTIFY modeChanged)
  Q_PROPERTY(bool completionVisible READ completionVisible NOTIFY completionChanged)
  Q_PROPERTY(QString completionImageUrl READ completionImageUrl NOTIFY completionChanged)
  // 720 for an image of the current size; an older 720 x 520 one keeps its shape in the 312 height.
  Q_PROPERTY(double completionImageWidth READ completionImageWidth NOTIFY completionChanged)
  Q_PROPERTY(bool noCaptureVisible READ noCaptureVisible NOTIFY coverChanged)
  Q_PROPERTY(QString noCaptureTitle READ noCaptureTitle CONSTANT)
  Q_PROPERTY(QString noCaptureSentence READ noCaptureSentence CONSTANT)
  Q_PROPERTY(bool rootTicketBarVisible READ rootTicketBarVisible NOTIFY ticketChanged)
  Q_PROPERTY(QVariantList logos READ logos NOTIFY logosChanged)
  Q_PROPERTY(QString enteredText READ enteredText NOTIFY enteredChanged)
  Q_PROPERTY(EntryFooterOptionBars* footerBars READ footerBars CONSTANT)
  Q_PROPERTY(QObject* swipeArea READ swipeAreaObject WRITE setSwipeAreaObject NOTIFY swipeChanged)
 public:
  static constexpr double StripRestX = 0;
  static constexpr double StripRestY = -88;

  explicit ScreenEntry(QQuickItem* parent = nullptr);
  ~ScreenEntry() override;
  static ScreenEntry* instance() { return instance_; }

  // What the screen asks of its rows.
  struct Rows {
    // The selected, not yet entered parts of the mode, in row order.
    std::function<QList<AppInfo::EntrancePerson>(bool isBundle)> selected;
    // Parts still enterable.
    std::function<int()> notDisabledCount;
    // Rebuild the rows (calls OnEnableJob when done).
    std::function<void()> reList;
    // The rows accept selection or not.
    std::function<void(bool)> setSelectable;
  };
  Rows rows;

  // ---- Modes, caution line, colours
  void SetModeEntryOrBundle(bool isBundle, bool selected, bool forced) override;
  void SetCautionText();
  void SetHeaderColors(bool isBundle);
  bool IsBundle() const override { return isBundle_; }
  bool IsFellowApprovalMode() const override { return fellowApprovalMode_; }

  // ---- People list callbacks
  void OnEnableJob(int count) override;
  void SetBaseCirclesVisible(bool visible) override;
  void ShowQRScreen(const QrTicketTexts& texts, std::function<void()> reselect,
                    std::function<void()> close) override;
  TicketPeople* people() const { return people_; }

  // ---- Gesture events (also driven directly by tests)
  void TouchDown();
  void TouchPosition(QPointF delta);
  void TouchUp();
  void SwipeDetected(Swipe direction);
  // Clears the gesture flags, puts the strip away and listens again.
  void ResetSwipe();

  // ---- Fellow approval
  // Opens the passcode dialog for the gate staff (the approval switch's action).
  Q_INVOKABLE void FellowApprovalOn();
  Q_INVOKABLE void FellowApprovalOff() override;
  // The code the gate staff typed: false when wrong or too soon.
  Q_INVOKABLE bool SubmitApprovalCode(const QString& code);
  bool CheckFellowApproval() const;
  void FellowApprovalBarShow(bool show);
  void FellowApprovalBarHide() override { FellowApprovalBarShow(false); }

  // ---- Recording cover
  void ShowNoCaptureScreen();
  void HideNoCaptureScreen();
  void ShowNoCaptureView() override { ShowNoCaptureScreen(); }
  void HideNoCaptureView() override { HideNoCaptureScreen(); }

  // ---- Scene hooks
  void UpdateTicketDat() override { Reload(true); }
  void ReList() override;
  void Reload(bool loadAvailable) override;
  // First start: uploads queued work, then lays the screen out.
  void StartScreen();
  // Away for 30 minutes or more: reload; a shorter absence checks the seats.
  void OnApplicationPause(bool paused) override;
  // Seats published at a set time show once it has come (with a fair clock).
  void CheckSeatScheduleOrNot(bool doRelist) { seatWatch_.Check(doRelist); }
  Q_INVOKABLE void BalloonTapClose();
  Q_INVOKABLE void DoNothing();

  // ---- Per frame
  void Update();

  // ---- Properties
  QString titleText() const;
  QString dateText() const;
  QString timeText() const;
  QColor textColor() const { return textColor_; }
  QColor background0() const { return bg0_; }
  QColor background1() const { return bg1_; }
  QColor fingerprintColor() const { return fingerprint_; }
  QColor cautionTextColor() const { return cautionTextColor_; }
  QColor cautionBgColor() const { return cautionBg_; }
  QString cautionText() const { return cautionText_; }
  bool cautionVisible() const { return cautionVisible_; }
  bool isQR() const { return isQR_; }
  bool baseCirclesVisible() const { return baseCircles_; }
  bool stripVisible() const { return stripVisible_; }
  QPointF stripPos() const { return strip_; }
  bool verticalTear() const { return SwipeManager::SwipeDir == Swipe2Dir::Vertical; }
  bool completionVisible() const { return completionVisible_; }
  QString completionImageUrl() const { return completionUrl_; }
  double completionImageWidth() const { return completionWidth_; }
  bool noCaptureVisible() const { return noCapture_; }
  QString noCaptureTitle() const;
  QString noCaptureSentence() const;
  bool rootTicketBarVisible() const;
  QVariantList logos() const { return logos_; }
  QString enteredText() const { return enteredText_; }
  EntryFooterOptionBars* footerBars() const { return footer_; }
  QObject* swipeAreaObject() const;
  void setSwipeAreaObject(QObject* area);
  bool durinngSwipeEndAnimation() const { return DurinngSwipeEndAnimation; }
  double CanvasScale() const;
  const FellowApprovalCode& approvalCode() const { return approval_; }

  bool DurinngSwipeEndAnimation = false;
  bool CheckAdmissionTime = false;
  bool CheckSeatScheduleTime = false;
  bool CheckPerformancePopupTime = false;
  bool Instanced1stCheatCheck = true;

 Q_SIGNALS:
  void ticketChanged();
  void colorsChanged();
  void cautionChanged();
  void modeChanged();
  void swipeChanged();
  void stripMoved();
  void completionChanged();
  void coverChanged();
  void logosChanged();
  void enteredChanged();
  // A counted swipe went to the admission object (tests, benchmarks).
  void admitted(const QString& id);

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  Wire::TicketPtr ticket() const;
  bool offlineCapable() const;
  bool anySelected(bool isBundle) const;
  void setStrip(QPointF p);
  void putStripAway();
  void listen(bool on);
  void onAnswered(const QString& id, int statusCd, EntryAdmission::Outcome outcome, bool isBundle);
  void ShowErrorAndSceneReset(int status);
  bool SetCompletionTexture();
  void showCompletionIfDone();
  void updateEnteredText();
  void copyProtectFrame(qint64 runningMs);
  void setCaution(const QString& text, bool visible);
  void approvalAccepted();

  static ScreenEntry* instance_;
  QPointer<EntrySwipeArea> area_;
  EntryFooterOptionBars* footer_;
  TicketPeople* people_;
  FellowApprovalCode approval_;
  SeatScheduleWatch seatWatch_{this, CheckSeatScheduleTime, [this] { ReList(); }};
  std::unique_ptr<Tween> stripTween_;
  // This screen's admissions awaiting their answer: the performance and the
  // completion time of the swipe.
  struct MyAdmission {
    qint32 performanceId = 0;
    QString completionTime;
  };
  QHash<QString, MyAdmission> myAdmissions_;
  bool isBundle_ = false;
  bool isQR_ = false;
  bool fellowApprovalMode_ = false;
  bool listeningDown_ = false;
  bool baseCircles_ = false;
  bool stripVisible_ = false;
  bool completionVisible_ = false;
  bool noCapture_ = false;
  bool cautionVisible_ = false;
  bool started_ = false;
  QString completionUrl_;
  double completionWidth_ = 720;
  QString cautionText_;
  QString enteredText_;
  QPointF strip_{StripRestX, StripRestY};
  QColor textColor_, bg0_, bg1_, fingerprint_, cautionTextColor_, cautionBg_;
  QVariantList logos_;
  qint64 logoStartMs_ = -1;
  QMetaObject::Connection frameConn_;
};
