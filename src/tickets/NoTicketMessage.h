#pragma once
// The message the top screen shows when the holder has no usable ticket: a
// lead, two short sections and three links to the service's help pages and
// home page.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class NoTicketMessage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")
  Q_PROPERTY(QString lead MEMBER lead CONSTANT)
  Q_PROPERTY(QString title0 MEMBER title0 CONSTANT)
  Q_PROPERTY(QString sentence0 MEMBER sentence0 CONSTANT)
  Q_PROPERTY(QString sentence1 MEMBER sentence1 CONSTANT)
  Q_PROPERTY(QString link0Text MEMBER link0Text CONSTANT)
  Q_PROPERTY(QString link1Text MEMBER link1Text CONSTANT)
  Q_PROPERTY(QString title1 MEMBER title1 CONSTANT)
  Q_PROPERTY(QString sentence2 MEMBER sentence2 CONSTANT)
  Q_PROPERTY(QString link2Text MEMBER link2Text CONSTANT)
  Q_PROPERTY(bool linksShown READ linksShown NOTIFY linksShownChanged)
 public:
  explicit NoTicketMessage(QObject* parent = nullptr);

  Q_INVOKABLE void LinkBtnOnTap0();
  Q_INVOKABLE void LinkBtnOnTap1();
  Q_INVOKABLE void LinkBtnOnTap2();
  // One frame after it appears the link buttons are hidden and shown again so
  // the layout takes their final sizes.
  Q_INVOKABLE void Appeared();
  bool linksShown() const { return linksShown_; }

  QString lead, title0, sentence0, sentence1, link0Text, link1Text, title1, sentence2, link2Text;

 Q_SIGNALS:
  void linksShownChanged();

 private:
  bool linksShown_ = true;
};
