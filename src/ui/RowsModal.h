#pragma once
// A modal window made of rows (ModalParts): the version modal and the debug
// modal. Its layout is ModalWindow.qml.

#include <QList>

#include "core/ModalScreen.h"
#include "ui/ModalParts.h"

class RowsModal : public ModalScreen {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY rowsChanged)
  Q_PROPERTY(QList<QObject*> rows READ rowList NOTIFY rowsChanged)
  Q_PROPERTY(double topInset READ topInset CONSTANT)
  Q_PROPERTY(double bottomInset READ bottomInset CONSTANT)
 public:
  explicit RowsModal(PopupStack* stack);
  QUrl templateUrl() const override;

  QString title() const { return title_; }
  QList<QObject*> rowList() const { return rows_.rows; }
  double topInset() const;
  double bottomInset() const;
  // The row with this label (tests and flows look rows up by what they read).
  QObject* Row(const QString& label) const;

 Q_SIGNALS:
  void rowsChanged();

 protected:
  QString title_;
  ModalRows rows_;
};
