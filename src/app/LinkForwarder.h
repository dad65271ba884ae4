#pragma once
// Links received while running, on the desktop: the first tessera on a data
// directory listens on a local socket (this user only); a later
// "tessera --link URL" on the same directory hands its link over and exits,
// as a phone hands a link to the running application.

#include <QObject>
#include <QString>

class QLocalServer;

class LinkForwarder : public QObject {
  Q_OBJECT
 public:
  explicit LinkForwarder(const QString& dataDir, QObject* parent = nullptr);

  // True when a running instance took the link.
  bool HandOver(const QString& url);
  // Starts listening; each received line becomes a link received while running.
  void Listen();

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
};
