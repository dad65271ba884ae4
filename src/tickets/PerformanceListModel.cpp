#include "tickets/PerformanceListModel.h"

#include "tickets/NoTicketMessage.h"
#include "tickets/PerformanceItem.h"

int PerformanceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant PerformanceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const Row& r = rows_[index.row()];
  if (role == CellRole) return QVariant::fromValue(r.object);
  if (role == KindRole) return int(r.kind);
  return {};
}

QObject* PerformanceListModel::blank() {
  if (!blank_) blank_ = new PerformanceItem(true, CellContext{}, this);
  return blank_;
}

QHash<int, QByteArray> PerformanceListModel::roleNames() const {
  return {{CellRole, "cell"}, {KindRole, "kind"}};
}

void PerformanceListModel::append(Row row) {
  row.object->setParent(this);
  const int at = rebuildAt_ >= 0 ? rebuildAt_++ : int(rows_.size());
  beginInsertRows({}, at, at);
  rows_.insert(at, row);
  endInsertRows();
}

void PerformanceListModel::dropRows(int from, int to) {
  if (from >= to) return;
  beginRemoveRows({}, from, to - 1);
  const QList<Row> gone = rows_.mid(from, to - from);
  rows_.remove(from, to - from);
  endRemoveRows();
  // A view applies removals at its next layout, and its delegates read their
  // rows until then: the rows wait for ReleaseRemoved.
  for (const Row& r : gone) removed_.append(r.object);
}

void PerformanceListModel::ReleaseRemoved() {
  // As in clear(): the rows go after the delegates that showed them.
  for (QObject* o : std::exchange(removed_, {})) o->deleteLater();
}

namespace {

bool sameReservation(const PerformanceItem* a, const PerformanceItem* b) {
  return a->Ticket && b->Ticket && a->Ticket->reservation_no == b->Ticket->reservation_no &&
         a->isPeriod() == b->isPeriod();
}

}  // namespace

PerformanceItem* PerformanceListModel::appendCell(PerformanceItem* cell) {
  if (rebuildAt_ < 0) {
    append({cell, Cell});
    return cell;
  }
  // The rows of the last listing are in list order, as this one's: the row
  // showing the same reservation is taken over, the rows before it that no
  // longer show go.
  for (int i = rebuildAt_; i < rows_.size(); ++i) {
    if (rows_[i].kind != Cell) continue;
    auto* old = static_cast<PerformanceItem*>(rows_[i].object);
    if (!sameReservation(old, cell)) continue;
    dropRows(rebuildAt_, i);
    old->TakeOver(*cell);
    delete cell;
    ++rebuildAt_;
    return old;
  }
  append({cell, Cell});
  return cell;
}

void PerformanceListModel::appendMessage(NoTicketMessage* message) {
  append({message, Message});
}

void PerformanceListModel::BeginRebuild() {
  rebuildAt_ = 0;
}

void PerformanceListModel::EndRebuild() {
  if (rebuildAt_ < 0) return;
  const int kept = rebuildAt_;
  rebuildAt_ = -1;
  dropRows(kept, int(rows_.size()));
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].kind == Cell) static_cast<PerformanceItem*>(rows_[i].object)->EndReuse();
}

void PerformanceListModel::clear() {
  rebuildAt_ = -1;
  if (rows_.isEmpty()) return;
  beginResetModel();
  const QList<Row> old = std::exchange(rows_, {});
  endResetModel();
  // The view dropped its delegates above (their deletion is queued); the rows
  // go after them, so no delegate reads a deleted row.
  for (const Row& r : old) r.object->deleteLater();
}

PerformanceListModel::~PerformanceListModel() {
  // Delegates waiting for deletion may still read the rows: same order as above.
  for (const Row& r : rows_) {
    r.object->setParent(nullptr);
    r.object->deleteLater();
  }
  for (QObject* o : std::as_const(removed_)) {
    o->setParent(nullptr);
    o->deleteLater();
  }
  if (blank_) {
    blank_->setParent(nullptr);
    blank_->deleteLater();
  }
}

PerformanceItem* PerformanceListModel::cellAt(int row) const {
  if (row < 0 || row >= rows_.size() || rows_[row].kind != Cell) return nullptr;
  return static_cast<PerformanceItem*>(rows_[row].object);
}

bool PerformanceListModel::hasMessage() const {
  for (const Row& r : rows_)
    if (r.kind == Message) return true;
  return false;
}

QList<PerformanceItem*> PerformanceListModel::cells() const {
  QList<PerformanceItem*> out;
  for (const Row& r : rows_)
    if (r.kind == Cell) out.append(static_cast<PerformanceItem*>(r.object));
  return out;
}

int PerformanceListModel::rowOf(const QObject* object) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].object == object) return i;
  return -1;
}
