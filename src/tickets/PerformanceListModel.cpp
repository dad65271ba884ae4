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

QHash<int, QByteArray> PerformanceListModel::roleNames() const {
  return {{CellRole, "cell"}, {KindRole, "kind"}};
}

void PerformanceListModel::append(Row row) {
  row.object->setParent(this);
  const int at = int(rows_.size());
  beginInsertRows({}, at, at);
  rows_.append(row);
  endInsertRows();
}

void PerformanceListModel::appendCell(PerformanceItem* cell) {
  append({cell, Cell});
}
void PerformanceListModel::appendMessage(NoTicketMessage* message) {
  append({message, Message});
}

void PerformanceListModel::clear() {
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
