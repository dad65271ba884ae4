#pragma once
// One row of the top screen: a ticket's performance. Cells of the same day (or
// the same run of a period performance) stack inside one outer cell. The cell
// decides what it shows; PerformanceCell.qml lays it out.

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "net/APIRecords.h"

// What a cell reads besides its ticket, gathered once per listing.
struct CellContext {
  QDateTime today;  // midnight of the device's day
  QDateTime now;
  QString loginTel;
  QString exAppCode;  // the deep link's external-app code, empty when none
  std::function<bool(const APIRecords::ResponseTicket&)> resalePeriodEnabled;
  std::function<bool(const APIRecords::ResponseTicket&)> resaleStartEnabled;

  // From the device clock, the stored login and the scene controller.
  static CellContext Current();
};

class PerformanceItem;

// The cells stacked inside an outer cell, as the layout's model of them: a
// cell added or dropped adds or drops its one row, and the rows that stay keep
// their delegates.
class InnerCells : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by its outer cell")
 public:
  enum Role { CellRole = Qt::UserRole + 1 };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void append(PerformanceItem* cell);
  // Shows `cells`: the rows past the part both lists share go, the new ones come.
  void show(const QList<PerformanceItem*>& cells);

 private:
  QList<PerformanceItem*> rows_;
};

class PerformanceItem : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")
  Q_PROPERTY(bool isOuter READ isOuter CONSTANT)
  Q_PROPERTY(bool isPeriod READ isPeriod NOTIFY changed)
  Q_PROPERTY(InnerCells* innerCells READ innerCells CONSTANT)
  Q_PROPERTY(bool exAppVisible MEMBER exAppVisible NOTIFY changed)
  Q_PROPERTY(QString exAppText MEMBER exAppText NOTIFY changed)
  Q_PROPERTY(QColor exAppTextColor MEMBER exAppTextColor NOTIFY changed)
  Q_PROPERTY(QString startDateText MEMBER startDateText NOTIFY changed)
  Q_PROPERTY(bool endDateVisible MEMBER endDateVisible NOTIFY changed)
  Q_PROPERTY(QString endDateText MEMBER endDateText NOTIFY changed)
  Q_PROPERTY(bool todayVisible MEMBER todayVisible NOTIFY changed)
  Q_PROPERTY(bool highlighted MEMBER highlighted NOTIFY changed)
  Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor NOTIFY changed)
  Q_PROPERTY(QColor dateColor MEMBER dateColor NOTIFY changed)
  Q_PROPERTY(QString title MEMBER title NOTIFY changed)
  Q_PROPERTY(QString place MEMBER place NOTIFY changed)
  Q_PROPERTY(QColor titleColor MEMBER titleColor NOTIFY changed)
  Q_PROPERTY(QColor underlineColor MEMBER underlineColor NOTIFY changed)
  Q_PROPERTY(bool timeVisible MEMBER timeVisible NOTIFY changed)
  Q_PROPERTY(QString timeText MEMBER timeText NOTIFY changed)
  Q_PROPERTY(bool warning0Visible MEMBER warning0Visible NOTIFY changed)
  Q_PROPERTY(QString warning0Text MEMBER warning0Text NOTIFY changed)
  Q_PROPERTY(bool warning1Visible MEMBER warning1Visible NOTIFY changed)
  Q_PROPERTY(QString warning1Text MEMBER warning1Text NOTIFY changed)
  Q_PROPERTY(bool optionVisible MEMBER optionVisible NOTIFY changed)
  Q_PROPERTY(bool used MEMBER used NOTIFY changed)
  Q_PROPERTY(QString ticketCountText MEMBER ticketCountText NOTIFY changed)
  // What a screen reader says for the cell, as one item.
  Q_PROPERTY(QString spokenName MEMBER spokenName NOTIFY changed)
  // What it says after the name: the warnings shown, "、" between them.
  Q_PROPERTY(QString spokenDetail MEMBER spokenDetail NOTIFY changed)
  // Height the cell keeps free below its content for a hint balloon (units).
  Q_PROPERTY(double hintRoom READ hintRoom NOTIFY hintRoomChanged)
 public:
  PerformanceItem(bool outer, CellContext context, QObject* parent = nullptr);

  // Fills the cell from a ticket; a null ticket leaves it empty.
  void Set(const APIRecords::TicketPtr& ticket);
  // Tap on the ticket image or the title: entry or detail flow.
  Q_INVOKABLE void Click();
  // Tap on the option button: the options popup.
  Q_INVOKABLE void OptionClick();

  // A cell stacked inside this (outer) cell. While the cell is being reused
  // (TakeOver), an inner cell of the last listing at the same place takes
  // over what `cell` shows and `cell` is deleted. Returns the cell that stands
  // in the list.
  PerformanceItem* AddInner(PerformanceItem* cell);
  // A new listing shows `fresh` where this cell stands: this cell takes over
  // its ticket and everything it shows (changed() only when that differs), and
  // its inner cells wait to be matched by the AddInner calls that follow.
  void TakeOver(const PerformanceItem& fresh);
  // Ends a listing that reused this cell: inner cells not matched again go.
  void EndReuse();
  InnerCells* innerCells() { return &innerModel_; }
  const QList<PerformanceItem*>& inner() const { return inner_; }
  bool isOuter() const { return outer_; }
  bool isPeriod() const { return period_; }

  // Own ticket: the holder bought it.
  static bool IsOwn(const APIRecords::ResponseTicket& t, const QString& loginTel);
  // Today by the cell's rule: the performance day, or the day after when
  // admission runs past midnight.
  static bool IsTodayStandard(const APIRecords::ResponseTicket& t, const QDateTime& today);
  static bool IsTodayPeriod(const APIRecords::ResponseTicket& t, const QDateTime& today);
  // "title、M月D日、venue、チケットN枚" (a run: "M月D日〜M月D日"); empty parts are left out.
  static QString SpokenName(const QString& title, const QString& day, const QString& place, int ticketCount);

  APIRecords::TicketPtr Ticket;
  int ticketBtnLink;  // MarouScene: Entry (default) or Detail
  QString externalAppName;
  QString externalAppUrl;
  bool OptionDistribution = false;
  bool OptionResale = false;
  bool OptionDetail = false;

  // What the layout shows.
  bool exAppVisible = false;
  QString exAppText;
  QColor exAppTextColor;
  QString startDateText;
  bool endDateVisible = false;
  QString endDateText;
  bool todayVisible = false;
  bool highlighted = false;
  QColor backgroundColor, dateColor;
  QString title, place;
  QColor titleColor, underlineColor;
  bool timeVisible = false;
  QString timeText;
  bool warning0Visible = false;
  QString warning0Text;
  bool warning1Visible = false;
  QString warning1Text;
  bool optionVisible = false;
  bool used = false;
  QString ticketCountText;
  QString spokenName;
  QString spokenDetail;

  double hintRoom() const { return hintRoom_; }
  void setHintRoom(double room) {
    if (room == hintRoom_) return;
    hintRoom_ = room;
    Q_EMIT hintRoomChanged();
  }

 Q_SIGNALS:
  void changed();
  void hintRoomChanged();

 private:
  void setDates(const APIRecords::ResponseTicket& t);
  void setHighlights(const APIRecords::ResponseTicket& t);
  void WarningAndOptionBtn(const APIRecords::ResponseTicket& t);
  void ApplicantWarningResaleCheck(const APIRecords::ResponseTicket& t);
  bool WarningResalenAnounceCheck(const APIRecords::ResponseTicket& t);
  void showWarning0(const QString& key);
  void showWarning1(const QString& key);
  void showResaleOptions();

  bool sameLook(const PerformanceItem& other) const;

  bool outer_;
  bool period_ = false;
  CellContext ctx_;
  QList<PerformanceItem*> inner_;
  InnerCells innerModel_;
  // The inner cells of the last listing, while this cell is being reused.
  QList<PerformanceItem*> lastInner_;
  bool reusing_ = false;
  double hintRoom_ = 0;
};
