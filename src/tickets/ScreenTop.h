#pragma once
// The holder's home: the list of performances built from the stored ticket
// lists, with the news area above it. One class serves the Top scene (usable
// tickets) and the Used scene (used tickets), chosen by IsUsed.
//
// Only the first page of cells is built at once; the rest are paged in, one
// per scroll change, as the holder nears the end of what is built. The list
// view over `model` creates delegates only for the rows in view.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "net/APIRecords.h"
#include "tickets/PerformanceItem.h"
#include "tickets/PerformanceListModel.h"
#include "ui/MarouScreen.h"

class BalloonHint;
class NoTicketMessage;
class QQmlComponent;

struct PeriodTicket {
  int performance_id = 0;
  int performance_detail_id = 0;
  PerformanceItem* parentItem = nullptr;
};

class ScreenTop : public MarouScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isUsed MEMBER IsUsed NOTIFY modeChanged)
  Q_PROPERTY(PerformanceListModel* model READ model CONSTANT)
  Q_PROPERTY(bool titleVisible READ titleVisible NOTIFY listChanged)
  Q_PROPERTY(bool newsVisible READ newsVisible NOTIFY newsChanged)
  Q_PROPERTY(QVariantList news READ news NOTIFY newsChanged)
  Q_PROPERTY(double listPaddingTop READ listPaddingTop NOTIFY listChanged)
  // The list view of the layout (for cell positions and layout rebuilds).
  Q_PROPERTY(QQuickItem* listView MEMBER listView NOTIFY modeChanged)
  // The balloon template of the layout; plain balloons without one.
  Q_PROPERTY(QQmlComponent* balloonTemplate MEMBER balloonTemplate NOTIFY modeChanged)
 public:
  static constexpr double TicketItemHeight = 157;
  static constexpr double PageDivisor = 165;
  static constexpr double HeaderAllowance = 87;
  static constexpr double NewsAllowanceWithNews = 381;
  static constexpr double NewsAllowanceNoNews = 169;
  static constexpr double BalloonX = 102;
  static constexpr double BalloonRise = 126;
  static constexpr double BalloonRisePeriodBatch = 172;
  // Between the end of a cell's content and its balloon's tail.
  static constexpr double HintGap = 8;

  explicit ScreenTop(QQuickItem* parent = nullptr);
  ~ScreenTop() override;

  // ---- Process-wide flags (not stored)
  static bool AppAtStart;
  static bool AtStartPerfommancePopup;
  static bool AtStartNewsPopup;
  static bool ticketResponsedAtStart;
  static bool newsResponsedAtStart;
  static bool AtReloadPopup;
  static bool IsPrevLogin;
  static void ResetStaticVar();

  // ---- Lifecycle and scene controller hooks
  // First frame: the first-page size, then Show().
  void StartScreen(double viewportHeight);
  void Show() override;
  Q_INVOKABLE void ReList() override { Show(); }
  Q_INVOKABLE void Reload(bool loadAvailable) override;
  void UpdateData(bool loadAvailable);
  Q_INVOKABLE void UpdateTicketDat() override;
  // The application went to the background (true) or returned (false).
  Q_INVOKABLE void OnApplicationPause(bool paused) override;

  // ---- List
  void DeletePerformances();
  // DeletePerformances then the listing, keeping the rows that still show.
  void RebuildPerformances();
  Q_INVOKABLE void OnScrollValueChanged(double viewportHeight, double contentHeight, double scrollY);
  Q_INVOKABLE void ShowPopUpContactAgreement();

  // ---- News
  void GetNews(std::function<void()> callback);
  void ShowNews();
  void DeleteNews();
  Q_INVOKABLE void NewsTap(int index);

  // The answer to a resale popup: marks the period `periodId` of the stored
  // ticket `reservationNo` as shown (start, and announcement when `announce`)
  // and saves; nothing when either is gone.
  static void ResalePopupAnswered(const QString& reservationNo, const QString& periodId, bool announce);
  // Sort comparison: negative when a comes first in direction d (0 ascending).
  static int SortByDate(const APIRecords::ResponseTicket& a, const APIRecords::ResponseTicket& b, int d);
  // Calendar-date test of the start-up prompt to distribute.
  static bool IsIncludingUntilPerformanceEnd(const APIRecords::ResponseTicket& t, const QDateTime& today);

  // ---- State (the Part's names)
  Wire::TicketList TicketsExAppToday, TicketsExAppFuture, TicketsToday, TicketsNotToday;
  int DisplayedCellCount = 0;
  int PageCellMaxNum = 0;
  QDateTime CurrentDate;
  QPointer<PerformanceItem> CurrentDParent;
  QList<PeriodTicket> PeriodTickets;
  bool RelayoutDone = false;
  QList<QPointer<BalloonHint>> Balloons;
  // Each anchored balloon and the cell that keeps room for it.
  QList<std::pair<QPointer<BalloonHint>, QPointer<PerformanceItem>>> hintCells_;
  bool doingUpdate = false;
  bool IsUsed = false;
  QPointer<QQuickItem> listView;
  QPointer<QQmlComponent> balloonTemplate;

  PerformanceListModel* model() { return &model_; }
  bool titleVisible() const { return titleVisible_; }
  bool newsVisible() const { return newsVisible_; }
  QVariantList news() const { return news_; }
  double listPaddingTop() const { return paddingTop_; }
  NoTicketMessage* noTicketMessage() const;
  // The list position (top) of an outer cell, in list coordinates.
  double CellY(const PerformanceItem* cell) const;

 Q_SIGNALS:
  void modeChanged();
  void listChanged();
  void newsChanged();
  // The list layout settled (paging may run); tests and benchmarks wait on it.
  void relayoutDone();

 private Q_SLOTS:
  void placeAnchoredBalloons();

 protected:
  void componentComplete() override;
  // The first showing starts the screen (one frame later, once laid out);
  // later showings rebuild it from the stored lists.
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  int GetPageCellLMaxLength(double viewportHeight) const;
  void ShowPerformances();
  void clearListing(bool keepRows);
  // Taps the deep link's one cell now, or once a running slide has ended.
  void ClickWhenSceneSettled(PerformanceItem* cell);
  void SetList(const Wire::TicketList& list, int sortOrder);
  // The local date-times of date texts the listings read. Reading a text as
  // local time asks the time zone each time, and every listing reads the
  // day of every stored ticket: the result is kept per text for as long as
  // the system time zone stays the same.
  class LocalDates {
   public:
    // Drops what was read when the system time zone changed since.
    void checkZone();
    QDateTime day(const APIRecords::ResponseTicket& t);
    QDateTime endDay(const APIRecords::ResponseTicket& t);
    QDateTime startTime(const APIRecords::ResponseTicket& t);

   private:
    QHash<QString, QDateTime> read_;
    QByteArray zone_;
  };
  // What SortByDate reads of a ticket, read once per listing.
  struct SortKey {
    SortKey(APIRecords::TicketPtr t, LocalDates& dates);
    static qint64 wallClock(const QDateTime& t);
    static int compare(const SortKey& a, const SortKey& b, int d);
    const QDateTime& endDate() const;
    qint64 endWallClock() const;
    bool startKnown() const;

    APIRecords::TicketPtr ticket;
    LocalDates* dates;
    QDateTime day;
    qint64 dayKey = 0;
    bool standard = true;
    mutable QDateTime end;
    mutable qint64 endKey = 0, startKey = 0;
    mutable bool endRead = false, startRead = false, startOk = false;
  };
  static void sortTickets(std::vector<SortKey>& keys, int sortOrder, Wire::TicketList& out);
  PerformanceItem* CreatePerformanceItems(Wire::TicketList& list);
  PerformanceItem* CreatePerformanceItem(const APIRecords::TicketPtr& ticket);
  PerformanceItem* newOuterCell(const APIRecords::TicketPtr& ticket);
  bool pendingEmpty() const;
  void Relayout();
  void ShortRelayout();
  void rebuildLayout();
  void rebuildThenReportSettled(quint64 listing);
  void ShowExAppError();
  void SetBalloonHint();
  void placeBalloon(PerformanceItem* cell, bool batch);
  bool anchorBalloon(BalloonHint* balloon, PerformanceItem* cell);
  void placeAnchored(BalloonHint* balloon, PerformanceItem* cell);
  QQuickItem* rowItem(const PerformanceItem* cell) const;
  void SetPaddingTop();
  void BalloonCloseJob(BalloonHint* balloon, bool batch);
  void clearBalloons();
  void GetTicketData(bool loadAvailable);
  void CheckPerformancePopupAtStatup();
  void ShowResalePopup();
  void showStored();
  bool showsCellsOrMessage() const;
  void setPaddingTop(double padding);
  // Runs fn after n displayed frames (never while this screen is gone).
  void afterFrames(int n, std::function<void()> fn);
  void tryStart();

  PerformanceListModel model_;
  CellContext ctx_;
  LocalDates dates_;
  bool titleVisible_ = false;
  bool newsVisible_ = false;
  QVariantList news_;
  double paddingTop_ = 0;
  bool screenStarted_ = false;
  bool listWatched_ = false;
  quint64 listing_ = 0;  // bumps on every clear, so stale frame jobs drop out
};
