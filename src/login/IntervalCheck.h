#pragma once
// While the holder is signed in, confirms the session with the server at the
// interval the server dictates ("user/checkToken") and sends the holder back
// to the login when the session is no longer valid; asks the store for a
// review once, a few minutes after the first admission at a performance.
// One instance, made by the application's wiring.

#include <QDateTime>
#include <QObject>

#include <functional>

class IntervalCheck : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void()>;

  explicit IntervalCheck(QObject* parent = nullptr);
  ~IntervalCheck() override;

  // The instance in force (null before one is made or after it is gone).
  static IntervalCheck* instance();

  // The top screen was shown. Coming from the login, the first check is one
  // interval away and callback is not run; otherwise the check runs now.
  void OnAppStart(bool fromLogin, Callback callback);
  // Pauses the checks.
  void OnAppStop();
  void SetNextCheckTime();
  // An admission of one ticket: schedules the review unless the stored last
  // entry is the same performance.
  void entered(int performanceID, const QString& enteredTime);
  // One frame: the due check, then the due review.
  void Tick();

  // Starts following the frames of the time source in force now.
  void Attach();

  QDateTime AuthNextCheckTime;
  QDateTime ReqReviewPopupTime;
  // The store review is asked for at all (a deployment choice).
  bool RequestReview = true;
  // A check is in flight.
  bool checking() const { return checking_; }

 private:
  void authConfirm(Callback callback);
  void afterCheck(const Callback& callback);
  void reviewCheck();
  void scheduleReviewFromStoredEntry();
  void askForReview();

  bool checking_ = false;
  QMetaObject::Connection frameConnection_;
};
