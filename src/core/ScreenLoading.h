#pragma once
// The loading overlay: swallows every touch while a request runs, with an
// optional message and notice.

#include <QObject>
#include <QUrl>

class PopupStack;

class ScreenLoading : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString message READ message NOTIFY contentChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY contentChanged)
  Q_PROPERTY(QUrl templateUrl READ templateUrl CONSTANT)

 public:
  explicit ScreenLoading(PopupStack* stack);

  void SetTexts(const QString& message, const QString& notice);
  QString message() const { return message_; }
  QString notice() const { return notice_; }
  QUrl templateUrl() const { return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenLoading.qml")); }

  Q_INVOKABLE void DoNothing();

 Q_SIGNALS:
  void contentChanged();

 private:
  PopupStack* stack_;
  QString message_, notice_;
};
