/*
 * Holds a news item's title, text and links for the layout, and leaves showing and closing to
 * PopupScreen.
 */
#include "notices/ScreenNews.h"

#include <QVariantMap>

ScreenNews::ScreenNews(PopupStack* stack) : PopupScreen(stack) {}

QUrl ScreenNews::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/notices/ScreenNews.qml"));
}

void ScreenNews::Show(const QString& title, const QString& message, const QList<Wire::ResponseNewsLink>& linkList,
                      std::function<void()> closeCallback) {
  title_ = title;
  message_ = message;
  links_ = linkList;
  Q_EMIT contentChanged();
  PopupScreen::Show([this, closeCallback = std::move(closeCallback)] {
    // Cleared before closeCallback runs, so links set by a callback that shows this window again
    // are kept.
    links_.clear();
    Q_EMIT contentChanged();
    if (closeCallback) closeCallback();
  });
}

// Only titles go out; LinkTapped finds the URL by the same position.
QVariantList ScreenNews::links() const {
  QVariantList out;
  for (const auto& l : links_) out << QVariantMap{{QStringLiteral("title"), l.link_text}};
  return out;
}

void ScreenNews::LinkTapped(int index) {
  if (index < 0 || index >= links_.size() || isClosing()) return;
  if (openLink) openLink(links_[index].link_url);
}
