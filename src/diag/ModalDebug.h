#pragma once
// The debug modal of development builds: switches for the scene
// controller's development settings and a few test actions. Production
// builds have none of it.

#include "ui/RowsModal.h"

class ModalDebug : public RowsModal {
  Q_OBJECT
 public:
  explicit ModalDebug(PopupStack* stack);
  // Rebuilds the rows with the switches' current values.
  void Fill();

  // The deep link the three app-link buttons open on a host.
  static QString AppLinkUrl(const QString& host);
};
