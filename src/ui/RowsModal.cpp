/*
 * Supplies a row-based modal with its layout, its insets and a row lookup by label. Insets still
 * unmeasured (-1) count as 0.
 */
#include "ui/RowsModal.h"

#include "ui/SafeAreaEnvironment.h"

RowsModal::RowsModal(PopupStack* stack) : ModalScreen(stack), rows_(this) {}

QUrl RowsModal::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/ui/ModalWindow.qml"));
}

double RowsModal::topInset() const {
  return std::max(0.0, SafeAreaEnvironment::StatusBarHeight());
}

double RowsModal::bottomInset() const {
  return std::max(0.0, SafeAreaEnvironment::SafeAreaBottom());
}

// The first match wins when labels repeat; null means none matched.
QObject* RowsModal::Row(const QString& label) const {
  for (QObject* row : rows_.rows)
    if (auto* part = qobject_cast<ModalPart*>(row); part && part->label() == label) return row;
  return nullptr;
}
