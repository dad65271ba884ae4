#pragma once
// The performance header above a reservation's tickets (detail, entry and
// allocation screens): title, venue, date and times, the buyer's reservation
// lines and the organiser's colour tag. TicketHeaderView.qml lays it out; on
// the detail screen this class also places the three text blocks itself.

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TicketHeader : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int myType READ myType WRITE setMyType NOTIFY changed)
  Q_PROPERTY(QString title MEMBER title NOTIFY changed)
  Q_PROPERTY(QString location MEMBER location NOTIFY changed)
  Q_PROPERTY(QString applicantInfo MEMBER applicantInfo NOTIFY changed)
  Q_PROPERTY(bool applicantInfoVisible MEMBER applicantInfoVisible NOTIFY changed)
  Q_PROPERTY(QString dateText MEMBER dateText NOTIFY changed)
  // The entry type writes the date as plain text (no phrase line breaking).
  Q_PROPERTY(bool datePlain READ datePlain NOTIFY changed)
  Q_PROPERTY(QString timeText MEMBER timeText NOTIFY changed)
  Q_PROPERTY(bool timeVisible MEMBER timeVisible NOTIFY changed)
  Q_PROPERTY(QColor tagColor MEMBER tagColor NOTIFY changed)
  Q_PROPERTY(bool tagVisible MEMBER tagVisible NOTIFY changed)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
  // Layout blocks the detail type positions, and the entry screen's pinch
  // mask and scroll bar whose top edge follows the header.
  Q_PROPERTY(QQuickItem* titleBlock MEMBER titleBlock NOTIFY blocksChanged)
  Q_PROPERTY(QQuickItem* dateBlock MEMBER dateBlock NOTIFY blocksChanged)
  Q_PROPERTY(QQuickItem* locationBlock MEMBER locationBlock NOTIFY blocksChanged)
  Q_PROPERTY(QQuickItem* pinchMask MEMBER pinchMask NOTIFY blocksChanged)
  Q_PROPERTY(QQuickItem* scrollBar MEMBER scrollBar NOTIFY blocksChanged)
 public:
  enum class Type { None = 0, Entry = 1, Detail = 2, Allocation = 3 };
  Q_ENUM(Type)

  static constexpr double VLGPaddingTop = 110;
  static constexpr double VLGPaddingBtm = 15;
  static constexpr double VLGPaddingLeft = 16;
  static constexpr double VLGSpace = 22;

  explicit TicketHeader(QQuickItem* parent = nullptr);

  // Fills the header from the stored current ticket.
  Q_INVOKABLE void Layout();
  // The detail type's position pass alone.
  Q_INVOKABLE void ScriptLayoutOnly();
  // "開場 17:00  開演 18:00" for the current ticket (standard performances).
  static QString GetOpenAndStartTime(const QString& delimiter);

  int myType() const { return int(MyType); }
  void setMyType(int t);
  bool datePlain() const { return MyType == Type::Entry; }
  QString accessibleName() const;

  Type MyType = Type::None;
  QString title, location, applicantInfo, dateText, timeText;
  bool applicantInfoVisible = true;
  bool timeVisible = false;
  QColor tagColor;
  bool tagVisible = false;
  QPointer<QQuickItem> titleBlock, dateBlock, locationBlock, pinchMask, scrollBar;
  double statusBarHeight = 0;

 Q_SIGNALS:
  void changed();
  void blocksChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void positionBlocks();
  quint64 pass_ = 0;
};
