#pragma once
// The one server client. Its operations arrive with the client frame; the
// answer records it hands to callbacks are named here through APIRecords
// (API::Response, API::ResponseTicket, ...).

#include <QObject>

#include "net/APIRecords.h"

class API : public QObject, public APIRecords {
  Q_OBJECT
 public:
  using QObject::QObject;
};
