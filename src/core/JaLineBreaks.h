#pragma once
// The Japanese label's line breaking (JaLabel.qml): keeps the label's text
// marked with JaPhraseBreak, so Qt wraps it only between phrases. The text is
// re-marked whenever it changes (a C++ write leaves the label's own binding in
// place); `plainText` is the text as given, for accessible names.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class JaLineBreaks : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QObject* label READ label WRITE setLabel NOTIFY labelChanged)
  Q_PROPERTY(QString plainText READ plainText NOTIFY plainTextChanged)
 public:
  using QObject::QObject;

  QObject* label() const { return label_; }
  void setLabel(QObject* label);
  const QString& plainText() const { return plain_; }

  // Made by QML, the label is marked once its object tree is complete (its
  // text, font and width set), not at every property the creation sets.
  void classBegin() override { building_ = true; }
  void componentComplete() override;

 Q_SIGNALS:
  void labelChanged();
  void plainTextChanged();

 private Q_SLOTS:
  void remark();

 private:
  QPointer<QObject> label_;
  QList<QMetaObject::Connection> watch_;
  QString plain_;
  bool building_ = false;
};
