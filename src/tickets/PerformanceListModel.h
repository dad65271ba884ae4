#pragma once
// The rows of the top screen's list: outer performance cells in list order,
// or the no-ticket message. Inner cells live inside their outer cell. A
// ListView over this model creates delegates only for the visible rows.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PerformanceItem;
class NoTicketMessage;

class PerformanceListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the screen")
  // An empty cell for a delegate the view keeps aside for reuse: what it
  // showed may be deleted meanwhile.
  Q_PROPERTY(QObject* blank READ blank CONSTANT)
 public:
  enum Role { CellRole = Qt::UserRole + 1, KindRole };
  enum Kind { Cell = 0, Message = 1 };
  Q_ENUM(Kind)

  using QAbstractListModel::QAbstractListModel;
  ~PerformanceListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Appends an outer cell. While rebuilding, the row of the last listing that
  // shows the same reservation takes over what `cell` shows (so its delegate
  // stays as it is) and `cell` is deleted. Returns the cell that stands in
  // the list.
  PerformanceItem* appendCell(PerformanceItem* cell);
  void appendMessage(NoTicketMessage* message);
  // Drops every row; the row objects are deleted once the view let go of them.
  void clear();
  // A rebuild: the rows stay until the listing that follows has been
  // appended; then EndRebuild drops the rows it did not take over.
  void BeginRebuild();
  void EndRebuild();
  // Deletes the rows a rebuild dropped; call once the view applied the
  // removal (its forceLayout), so no delegate reads a deleted row.
  void ReleaseRemoved();

  QObject* blank();

  int count() const { return int(rows_.size()); }
  QObject* at(int row) const { return rows_.value(row).object; }
  PerformanceItem* cellAt(int row) const;
  bool hasMessage() const;
  // Outer cells in list order.
  QList<PerformanceItem*> cells() const;
  int rowOf(const QObject* object) const;

 private:
  struct Row {
    QObject* object = nullptr;
    Kind kind = Cell;
  };
  void append(Row row);
  void dropRows(int from, int to);  // [from, to)
  QList<Row> rows_;
  // While rebuilding: the rows before this one belong to the new listing.
  int rebuildAt_ = -1;
  QList<QObject*> removed_;
  PerformanceItem* blank_ = nullptr;
};
