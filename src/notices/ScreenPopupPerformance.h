#pragma once
// The window of one organiser popup, of the distribution prompt, or of a
// resale popup: a header with the performance, a scrolling body with the
// message and its links, a primary button and a close button. What the
// buttons record and send is in PerformancePopups; this class holds the
// window's state and the scroll-to-end rule.

#include <QString>
#include <QVariantList>

#include <functional>

#include "core/PinoEnums.h"
#include "core/PopupScreen.h"
#include "net/APIRecords.h"

class ScreenPopupPerformance : public PopupScreen {
  Q_OBJECT
  Q_PROPERTY(QString performanceName READ performanceName NOTIFY contentChanged)
  Q_PROPERTY(QString dayText READ dayText NOTIFY contentChanged)
  Q_PROPERTY(QString timeText READ timeText NOTIFY contentChanged)
  Q_PROPERTY(QString placeName READ placeName NOTIFY contentChanged)
  Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY contentChanged)
  Q_PROPERTY(QString message READ message NOTIFY contentChanged)
  Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY contentChanged)
  Q_PROPERTY(bool primaryVisible READ primaryVisible NOTIFY contentChanged)
  Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY primaryEnabledChanged)
  // One entry per link button: {title}.
  Q_PROPERTY(QVariantList links READ links NOTIFY contentChanged)

 public:
  enum PopupType { Performance = 0, ResaleStart = 1, ResaleAnnounce = 2 };
  Q_ENUM(PopupType)
  using Callback = std::function<void()>;

  explicit ScreenPopupPerformance(PopupStack* stack);
  QUrl templateUrl() const override;

  // What the window's buttons do; filled by its owner before Show.
  struct Actions {
    // Primary tapped (once); the window then hides and `afterHide` runs.
    std::function<void()> primary;
    // Runs after the window has hidden, with whether the primary button closed it.
    std::function<void(bool byPrimary)> afterHide;
    std::function<void(const QString& url)> openLink;
  };
  Actions actions;

  struct Link {
    QString title;
    QString url;
  };
  void SetHeader(const Wire::ResponseTicket& ticket);
  void SetContent(PopupType type, const QString& messageTitle, const QString& message, const QString& primaryTitle,
                  bool primaryVisible, const QList<Link>& links, bool checkScrolledEnd);
  void Show();

  // The layout reports the scroll state: the body's height and scroll
  // position and the height the body is shown in.
  Q_INVOKABLE void ScrollChanged(double contentHeight, double scrollPosition, double viewportHeight);
  Q_INVOKABLE void PrimaryTapped();
  Q_INVOKABLE void LinkTapped(int index);

  PopupType ThisPopupType = Performance;
  bool CheckScrolledEnd = false;
  PinoEnums::PopupHierarchy ThisHierarchy = PinoEnums::PopupHierarchy::Default;

  QString performanceName() const { return performanceName_; }
  QString dayText() const { return dayText_; }
  QString timeText() const { return timeText_; }
  QString placeName() const { return placeName_; }
  QString messageTitle() const { return messageTitle_; }
  QString message() const { return message_; }
  QString primaryTitle() const { return primaryTitle_; }
  bool primaryVisible() const { return primaryVisible_; }
  bool primaryEnabled() const { return primaryEnabled_; }
  QVariantList links() const;
  const QList<Link>& linkList() const { return links_; }

  // The header's day and time row of a ticket.
  static QString DayText(const Wire::ResponseTicket& ticket);
  static QString TimeText(const Wire::ResponseTicket& ticket);

 Q_SIGNALS:
  void contentChanged();
  void primaryEnabledChanged();

 private:
  void SetPrimaryEnabled(bool enabled);

  QString performanceName_, dayText_, timeText_, placeName_;
  QString messageTitle_, message_, primaryTitle_;
  bool primaryVisible_ = true;
  bool primaryEnabled_ = true;
  bool btn0Tapped = false;
  // The layout's reports count from one frame after showing, once it has its size.
  bool scrollArmed_ = false;
  double lastContent_ = -1, lastPosition_ = 0, lastViewport_ = -1;
  void CheckScrollEnd();
  bool byPrimary_ = false;
  QList<Link> links_;
};
