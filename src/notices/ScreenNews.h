#pragma once
// The news popup: a fading window with the item's title, its text and one
// link button per link, in a scrolling body.

#include <QString>
#include <QVariantList>

#include <functional>

#include "core/PopupScreen.h"
#include "net/APIRecords.h"

class ScreenNews : public PopupScreen {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY contentChanged)
  Q_PROPERTY(QString message READ message NOTIFY contentChanged)
  // One entry per link button: {title}.
  Q_PROPERTY(QVariantList links READ links NOTIFY contentChanged)

 public:
  explicit ScreenNews(PopupStack* stack);
  QUrl templateUrl() const override;

  // Opens a link; filled by the owner.
  std::function<void(const QString& url)> openLink;

  void Show(const QString& title, const QString& message, const QList<Wire::ResponseNewsLink>& linkList,
            std::function<void()> closeCallback);
  Q_INVOKABLE void LinkTapped(int index);

  QString title() const { return title_; }
  QString message() const { return message_; }
  QVariantList links() const;
  const QList<Wire::ResponseNewsLink>& linkList() const { return links_; }

 Q_SIGNALS:
  void contentChanged();

 private:
  QString title_;
  QString message_;
  QList<Wire::ResponseNewsLink> links_;
};
