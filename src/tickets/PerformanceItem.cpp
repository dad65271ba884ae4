/*
 * Turns a ticket into what one row of the list shows, and handles the taps on it. Set derives
 * texts, colours, warnings and option flags from the ticket and the CellContext, with later steps
 * overwriting earlier ones, then signals once. When a listing is rebuilt, a standing cell goes
 * through TakeOver, then AddInner for its stacked cells, then EndReuse, which brings the inner
 * model up to date and drops what was not matched. Click and OptionClick make the ticket current
 * first and then pass control to TopCalls or ScreenController.
 */
#include "tickets/PerformanceItem.h"

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/MarouScene.h"
#include "core/PinoColors.h"
#include "core/PinoDateTime.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "tickets/TopCalls.h"

using TicketRec = APIRecords::ResponseTicket;
using Status = APIRecords::EAdmissionStatus;

namespace {

// Numbers are not padded, so 7 March gives "3月7日". Used for the spoken name; the visible dates
// come from kanji().
QString monthDay(const QDateTime& d) {
  return QStringLiteral("%1月%2日").arg(d.date().month()).arg(d.date().day());
}

QString kanji(const QDateTime& d) {
  return PinoExtensions::ToKanjiPattern(d, Constants::DatTimeKanjiFormatDef);
}

bool isStatus(qint32 value, Status s) {
  return value == static_cast<qint32>(s);
}

}  // namespace

// innerModel_ is a member that also has this cell as QObject parent. That is sound because members
// are destroyed before the QObject base, so the model has left the child list before the base
// deletes its children.
PerformanceItem::PerformanceItem(bool outer, CellContext context, QObject* parent)
    : QObject(parent),
      ticketBtnLink(static_cast<int>(MarouScene::Entry)),
      outer_(outer),
      ctx_(std::move(context)),
      innerModel_(this) {}

int InnerCells::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant InnerCells::data(const QModelIndex& index, int role) const {
  if (role != CellRole || !index.isValid() || index.row() >= rows_.size()) return {};
  return QVariant::fromValue(static_cast<QObject*>(rows_[index.row()]));
}

QHash<int, QByteArray> InnerCells::roleNames() const {
  return {{CellRole, "cell"}};
}

void InnerCells::append(PerformanceItem* cell) {
  // Read before the append, because beginInsertRows must be told the index the new row is going to
  // have.
  const int at = int(rows_.size());
  beginInsertRows({}, at, at);
  rows_.append(cell);
  endInsertRows();
}

void InnerCells::show(const QList<PerformanceItem*>& cells) {
  // Length of the common start of both lists, compared by pointer. From A,B,C to A,B,D it is 2:
  // row 2 is removed, then D is inserted at row 2, and the delegates of A and B are untouched.
  int same = 0;
  while (same < rows_.size() && same < cells.size() && rows_[same] == cells[same]) ++same;
  if (same < rows_.size()) {
    beginRemoveRows({}, same, int(rows_.size()) - 1);
    // rows_ may change only between the begin and end calls, or views would see a count that
    // disagrees with the signals.
    rows_.resize(same);
    endRemoveRows();
  }
  if (same < cells.size()) {
    beginInsertRows({}, same, int(cells.size()) - 1);
    rows_.append(cells.mid(same));
    endInsertRows();
  }
}

bool PerformanceItem::IsOwn(const TicketRec& t, const QString& loginTel) {
  return t.reservation_user_tell == loginTel;
}

// Both sides are compared as exact date-times, so today must be a midnight. With a performance on
// 7 May and admission ending 8 May 01:00, 8 May still counts; with an end at 7 May 23:30 it does
// not. Even a later end never reaches past the day after.
bool PerformanceItem::IsTodayStandard(const TicketRec& t, const QDateTime& today) {
  const QDateTime day = t.PerformanceDate();
  if (today == day) return true;
  if (t.admission_end_time.isEmpty()) return false;
  const QDateTime nextDay = day.addDays(1);
  return t.AdmissionEndTime() >= nextDay && today == nextDay;
}

// Both ends are included, so the first and the last day of the run count.
bool PerformanceItem::IsTodayPeriod(const TicketRec& t, const QDateTime& today) {
  return t.PerformanceStartDate() <= today && today <= t.PerformanceEndDate();
}

QString PerformanceItem::SpokenName(const QString& title, const QString& day, const QString& place,
                                    int ticketCount) {
  QStringList parts;
  for (const QString& part : {title, day, place})
    if (!part.trimmed().isEmpty()) parts << part.trimmed();
  // Added whatever the other parts are, so the result is never empty.
  parts << QStringLiteral("チケット%1枚").arg(ticketCount);
  return parts.join(QStringLiteral("、"));
}

PerformanceItem* PerformanceItem::AddInner(PerformanceItem* cell) {
  // During reuse, cells are matched by position and not by ticket. inner_ was emptied by TakeOver,
  // so its size is the next place to fill: the second call finds size 1 and takes lastInner_[1].
  // The cell passed in is deleted then, so callers must go on with the returned pointer.
  if (reusing_) {
    // Shown once, at EndReuse, when the list of inner cells differs.
    if (inner_.size() < lastInner_.size()) {
      PerformanceItem* kept = lastInner_[inner_.size()];
      kept->TakeOver(*cell);
      delete cell;
      inner_.append(kept);
      return kept;
    }
    // More cells than last time: the new one is kept, but the model learns of it only in EndReuse.
    cell->setParent(this);
    inner_.append(cell);
    return cell;
  }
  cell->setParent(this);
  inner_.append(cell);
  innerModel_.append(cell);
  return cell;
}

// Compares the fields that TakeOver copies only when the look differs. A field added to that copy
// list must be added here too, or a change in it alone would never arrive. Ticket, link and option
// flags are left out because they are copied in any case.
bool PerformanceItem::sameLook(const PerformanceItem& o) const {
  return period_ == o.period_ && exAppVisible == o.exAppVisible && exAppText == o.exAppText &&
         exAppTextColor == o.exAppTextColor && startDateText == o.startDateText &&
         endDateVisible == o.endDateVisible && endDateText == o.endDateText && todayVisible == o.todayVisible &&
         highlighted == o.highlighted && backgroundColor == o.backgroundColor && dateColor == o.dateColor &&
         title == o.title && place == o.place && titleColor == o.titleColor &&
         underlineColor == o.underlineColor && timeVisible == o.timeVisible && timeText == o.timeText &&
         warning0Visible == o.warning0Visible && warning0Text == o.warning0Text &&
         warning1Visible == o.warning1Visible && warning1Text == o.warning1Text &&
         optionVisible == o.optionVisible && used == o.used && ticketCountText == o.ticketCountText &&
         spokenName == o.spokenName && spokenDetail == o.spokenDetail;
}

void PerformanceItem::TakeOver(const PerformanceItem& fresh) {
  const bool same = sameLook(fresh);
  // Copied even when both cells look alike, since equal looks can belong to different tickets and
  // a tap must act on the new one.
  Ticket = fresh.Ticket;
  ticketBtnLink = fresh.ticketBtnLink;
  externalAppName = fresh.externalAppName;
  externalAppUrl = fresh.externalAppUrl;
  OptionDistribution = fresh.OptionDistribution;
  OptionResale = fresh.OptionResale;
  OptionDetail = fresh.OptionDetail;
  ctx_ = fresh.ctx_;
  if (!same) {
    period_ = fresh.period_;
    exAppVisible = fresh.exAppVisible;
    exAppText = fresh.exAppText;
    exAppTextColor = fresh.exAppTextColor;
    startDateText = fresh.startDateText;
    endDateVisible = fresh.endDateVisible;
    endDateText = fresh.endDateText;
    todayVisible = fresh.todayVisible;
    highlighted = fresh.highlighted;
    backgroundColor = fresh.backgroundColor;
    dateColor = fresh.dateColor;
    title = fresh.title;
    place = fresh.place;
    titleColor = fresh.titleColor;
    underlineColor = fresh.underlineColor;
    timeVisible = fresh.timeVisible;
    timeText = fresh.timeText;
    warning0Visible = fresh.warning0Visible;
    warning0Text = fresh.warning0Text;
    warning1Visible = fresh.warning1Visible;
    warning1Text = fresh.warning1Text;
    optionVisible = fresh.optionVisible;
    used = fresh.used;
    ticketCountText = fresh.ticketCountText;
    spokenName = fresh.spokenName;
    spokenDetail = fresh.spokenDetail;
  }
  // Has its own signal, so it stays outside the comparison.
  setHintRoom(fresh.hintRoom_);
  // The inner cells of the last listing wait for this listing's AddInner.
  if (!reusing_) {
    // Only the first TakeOver of a listing sets the inner cells aside. Doing it again before
    // EndReuse would replace lastInner_ with the partly rebuilt list and lose track of the cells
    // still unmatched.
    lastInner_ = std::exchange(inner_, {});
    reusing_ = true;
  }
  if (!same) Q_EMIT changed();
}

void PerformanceItem::EndReuse() {
  if (!reusing_) return;
  reusing_ = false;
  // AddInner put the matched inner cells into reuse through their own TakeOver, so they have to be
  // ended as well.
  for (PerformanceItem* c : std::as_const(inner_)) c->EndReuse();
  // Kept cells hold their old positions, so the leftovers start at inner_.size(): with three cells
  // before and two now, only last[2] is deleted. If the list grew, none is.
  const QList<PerformanceItem*> last = std::exchange(lastInner_, {});
  if (last == inner_) return;
  innerModel_.show(inner_);
  // The delegates of the dropped cells went with their rows above.
  for (qsizetype i = inner_.size(); i < last.size(); ++i) last[i]->deleteLater();
}

void PerformanceItem::Set(const APIRecords::TicketPtr& ticket) {
  Ticket = ticket;
  if (!ticket) return;
  const TicketRec& t = *ticket;
  // Set before the time, date and highlight steps, which all branch on it.
  period_ = !t.IsPerformanceTypeStandard();
  externalAppName = t.ExAppShortName();
  externalAppUrl = t.external_app_url;
  used = t.Used || t.Revoked;

  // Layout defaults, before the highlights below change them.
  backgroundColor = PinoColors::PrimaryLight;
  dateColor = PinoColors::PrimaryDark;
  titleColor = PinoColors::TextPrimary;
  exAppTextColor = PinoColors::BrilliantBlue;

  title = t.performance_name;
  place = t.place_name;
  // The empty check matters: without a deep link exAppCode is empty too, and every ticket without
  // an app code would match.
  const bool exApp = !t.external_app_cd.isEmpty() && t.external_app_cd == ctx_.exAppCode;
  exAppVisible = !t.Used && exApp && !externalAppName.isEmpty();
  exAppText = externalAppName + QStringLiteral("チケット");

  // Stays empty for a run, which also hides the time line.
  timeText.clear();
  if (!period_) {
    if (!t.open_time.isEmpty())
      timeText += LanguageContoller::Get(QStringLiteral("PerformaceOpenTime")) + QLatin1Char(' ') +
                  t.open_time + QChar(0x3000);
    if (!t.start_time.isEmpty())
      timeText +=
          LanguageContoller::Get(QStringLiteral("PerformaceStartTime")) + QLatin1Char(' ') + t.start_time;
  }
  timeVisible = !timeText.isEmpty();
  setDates(t);

  // The seats this holder carries: the buyer all of the reservation, a
  // companion the ones handed to them.
  int count = 1;
  // A buyer with three invitations shows 4枚, their own seat included. A companion with two
  // invitations under their number shows 2枚, and one with no match still shows 1枚.
  if (IsOwn(t, ctx_.loginTel)) {
    count += int(t.invitation.size());
  } else {
    int mine = 0;
    for (const auto& inv : t.invitation)
      if (inv && inv->invitation_user_tell == ctx_.loginTel) ++mine;
    count = std::max(1, mine);
  }
  ticketCountText = QString::number(count) + QStringLiteral("枚");
  spokenName = SpokenName(
      title,
      period_ ? monthDay(t.PerformanceStartDate()) + QStringLiteral("〜") + monthDay(t.PerformanceEndDate())
              : monthDay(t.PerformanceDate()),
      place, count);

  // Must run after the defaults it overwrites and before the used branch, whose grey has the last
  // word.
  if (!t.Used) setHighlights(t);

  warning0Visible = warning1Visible = optionVisible = false;
  warning0Text.clear();
  // A default text, because some resale branches switch the warning on without choosing a text.
  warning1Text = LanguageContoller::Get(QStringLiteral("TopWarningResale"));
  // WarningAndOptionBtn only ever switches flags on, so they have to be cleared here first.
  OptionDistribution = OptionResale = OptionDetail = false;
  if (used) {
    backgroundColor = PinoColors::Background;  // the band greys out with the rest
    dateColor = PinoColors::TextSecondary;
    titleColor = PinoColors::TextSecondary;
    underlineColor = PinoColors::TextSecondary;
    todayVisible = false;
  } else {
    underlineColor = PinoColors::PrimaryDark;
    WarningAndOptionBtn(t);
  }
  QStringList warnings;
  // The visible flag has to be tested as well, since warning1Text is filled even while its warning
  // is hidden.
  if (warning0Visible && !warning0Text.isEmpty()) warnings << warning0Text;
  if (warning1Visible && !warning1Text.isEmpty()) warnings << warning1Text;
  spokenDetail = warnings.join(QStringLiteral("、"));
  Q_EMIT changed();
}

void PerformanceItem::setDates(const TicketRec& t) {
  if (!period_) {
    startDateText = kanji(t.PerformanceDate());
    endDateVisible = false;
    endDateText.clear();
  } else {
    // The tilde belongs to the start text; the end date is a field of its own.
    startDateText = kanji(t.PerformanceStartDate()) + QStringLiteral("〜");
    endDateText = kanji(t.PerformanceEndDate());
    endDateVisible = true;
  }
}

void PerformanceItem::setHighlights(const TicketRec& t) {
  todayVisible = false;
  highlighted = false;
  if (!period_) {
    if (IsTodayStandard(t, ctx_.today)) {
      todayVisible = true;
      highlighted = true;
    }
  } else if (IsTodayPeriod(t, ctx_.today)) {
    highlighted = true;  // a run shows its colours but never the badge
  }
  if (highlighted) {
    backgroundColor = PinoColors::Accent;
    dateColor = PinoColors::White;
  }
  // The deep-linked app's tickets win over today's colours.
  if (!t.external_app_cd.isEmpty() && t.external_app_cd == ctx_.exAppCode) {
    backgroundColor = PinoColors::BrilliantBlue;
    dateColor = PinoColors::White;
    // The default text colour equals this background and would be invisible on it.
    exAppTextColor = PinoColors::White;
    highlighted = true;
  }
}

void PerformanceItem::showWarning0(const QString& key) {
  warning0Visible = true;
  warning0Text = LanguageContoller::Get(key);
}

void PerformanceItem::showWarning1(const QString& key) {
  warning1Visible = true;
  warning1Text = LanguageContoller::Get(key);
}

void PerformanceItem::showResaleOptions() {
  optionVisible = true;
  OptionResale = true;
  OptionDetail = true;
}

// Buyer, companion without invitations and companion with invitations take separate branches; the
// last two checks apply to all three. Within the buyer's branch the order counts, because each
// later step may replace the text of warning1.
void PerformanceItem::WarningAndOptionBtn(const TicketRec& t) {
  if (IsOwn(t, ctx_.loginTel)) {
    bool distributable = false;
    if (t.invitation_flag == 1) {
      for (const auto& inv : t.invitation) {
        // One free seat is enough: it has no holder's number yet, its status is OPEN or
        // RESALE_UNSET, and in a bundle it has not been exchanged. With a first seat handed over,
        // a second RESALED and a third OPEN, the third makes the ticket distributable.
        if (!inv || !inv->invitation_user_tell.isEmpty()) continue;
        if (!isStatus(inv->status, Status::OPEN) && !isStatus(inv->status, Status::RESALE_UNSET)) continue;
        if (t.bundle == 1 &&
            inv->bundle_status == static_cast<qint32>(PinoEnums::TicketBundleStatus::EXCHANGED))
          continue;
        distributable = true;
        break;
      }
    }
    if (distributable) {
      // The option appears for every distribution type, the warning only for these two.
      const auto type = t.GetDistributionType(ctx_.loginTel);
      if (type == PinoEnums::DistributionType::Invi_Single ||
          type == PinoEnums::DistributionType::Invi_Batch_UsrInfo)
        showWarning0(QStringLiteral("TopWarningDistribution"));
      optionVisible = true;
      OptionDistribution = true;
    }
    // The function may be unset, as in a default CellContext, and calling an empty std::function
    // throws.
    if (ctx_.resalePeriodEnabled && ctx_.resalePeriodEnabled(t)) {
      showWarning1(QStringLiteral("TopWarningResalePeriod"));
      showResaleOptions();
    }
    ApplicantWarningResaleCheck(t);
    for (const auto& inv : t.invitation) {
      if (!inv) continue;
      if (isStatus(inv->status, Status::RESALE_UNSET)) {
        // The check also sets the warning text when it succeeds. Outside the announcement window
        // this seat changes nothing and the search goes on.
        if (WarningResalenAnounceCheck(t)) {
          warning1Visible = true;
          optionVisible = true;
          break;
        }
      } else if (isStatus(inv->status, Status::RESALED)) {
        warning1Visible = true;
        // The result is not needed: inside the window the text changes, otherwise the earlier one
        // stays. The loop continues, so a later RESALE seat can still replace the text.
        WarningResalenAnounceCheck(t);
        optionVisible = true;
      } else if (isStatus(inv->status, Status::RESALE)) {
        showWarning1(QStringLiteral("TopWarningResale"));
        optionVisible = true;
        break;
      }
    }
  } else if (t.invitation.isEmpty()) {
    ApplicantWarningResaleCheck(t);
  } else {
    for (const auto& inv : t.invitation) {
      if (!inv || inv->invitation_user_tell != ctx_.loginTel) continue;
      // Only the holder's own invitations get here. The lookup can yield null, hence the test
      // below.
      const auto* fellow = t.GetFellowByInvitation(inv.get());
      if (fellow && fellow->fellow_user_status == 1) {
        showWarning0(QStringLiteral("TopWarningReceive"));
        // Makes Click open the detail scene instead of the entry flow.
        ticketBtnLink = static_cast<int>(MarouScene::Detail);
        break;
      }
    }
  }
  if (ctx_.resaleStartEnabled && ctx_.resaleStartEnabled(t)) showResaleOptions();
  // Shows the button even when none of the three option flags is set.
  if (!externalAppName.isEmpty() && !externalAppUrl.isEmpty()) optionVisible = true;
}

void PerformanceItem::ApplicantWarningResaleCheck(const TicketRec& t) {
  if (isStatus(t.status, Status::RESALE)) {
    showWarning1(QStringLiteral("TopWarningResale"));
  } else if (isStatus(t.status, Status::RESALE_UNSET) || isStatus(t.status, Status::RESALED)) {
    warning1Visible = true;
    WarningResalenAnounceCheck(t);
  } else {
    // Any other status leaves before the resale options are switched on.
    return;
  }
  showResaleOptions();
}

bool PerformanceItem::WarningResalenAnounceCheck(const TicketRec& t) {
  for (const auto& p : t.resale_popup) {
    // The start is included and the end is not: for a window from 10:00 to 18:00, 10:00 counts and
    // 18:00 does not. The first popup whose window is open decides.
    if (p.AnnounceTime() <= ctx_.now && ctx_.now < TopCalls::AnnounceEndTime(p)) {
      warning1Text = LanguageContoller::Get(QStringLiteral("TopWarningResaleCheck"));
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- taps

CellContext CellContext::Current() {
  CellContext c;
  c.today = Etc::DateTimeToday();
  c.now = PinoDateTime::Now();
  c.loginTel = TopCalls::LoginTel();
  // Asks exists() first, so that instance() is not called when there is no controller.
  c.exAppCode = ScreenController::exists() ? ScreenController::instance().UnivLinksExAppCode : QString();
  c.resalePeriodEnabled = [](const TicketRec& t) { return TopCalls::ResalePeriodEnablility(t); };
  c.resaleStartEnabled = [](const TicketRec& t) { return TopCalls::ResaleEnablilityStart(t); };
  return c;
}

void PerformanceItem::Click() {
  if (!Ticket) return;
  // A tap during a scene change opens nothing: the checks and popups below
  // would run for a ticket that is not the current one.
  if (ScreenController::SceneChanging) {
    ScreenController::Log(QStringLiteral("PerformanceItem.Click: scene is changing now."));
    return;
  }
  // Comes before every branch below, because the screens they open are not given the ticket as an
  // argument.
  TopCalls::SetCurrentTicket(Ticket);
  const TicketRec& t = *Ticket;
  // Ends the tap at the agreement screen while customer data is required and not recorded.
  // Applicants and tickets in an accident skip this step.
  if (!TopCalls::IsApplicant() && !t.IsInAccident && t.user_info_flag == 1 &&
      !TopCalls::CustomerDatRecorded()) {
    TopCalls::ShowCustomerDatAgreementScreen();
    return;
  }
  // A ticket in an accident goes on to the popup path even when its link is Detail.
  if (ticketBtnLink == int(MarouScene::Detail) && !t.IsInAccident) {
    ScreenController::instance().ChangeScene(MarouScene::Detail, false, true, true);
    return;
  }
  // Taken as a plain bool so that the callback captures nothing of the cell, which a rebuild may
  // delete.
  const bool own = IsOwn(t, ctx_.loginTel);
  TopCalls::ShowPopupOrChangeScene(
      Ticket, [] { ScreenController::instance().ChangeScene(MarouScene::Entry, false, true, true); },
      [own] { TopCalls::ShowInfoDistribureOrReturn(own); });
}

void PerformanceItem::OptionClick() {
  // The options lead to this performance's detail screen: it must be the
  // current ticket then, not the one tapped last.
  if (!Ticket || ScreenController::SceneChanging) {
    ScreenController::Log(QStringLiteral("PerformanceItem.OptionClick: scene is changing now."));
    return;
  }
  TopCalls::SetCurrentTicket(Ticket);
  // The three flags can all be false here, for instance when only the external app made the button
  // visible.
  TopCalls::ShowOptionsScreen(externalAppName, externalAppUrl, OptionDistribution, OptionResale,
                              OptionDetail);
}
