#pragma once
// Two small cells of a ticket row: the ticket-face text (TicketKenmen), which
// the list opens and closes as an accordion, and the companion a ticket was
// handed to (TicketFellow). Laid out by TicketKenmenCell.qml and
// TicketFellowCell.qml.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/Tween.h"
#include "tickets/TicketItem.h"

class TicketKenmen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(QString titleText MEMBER titleText CONSTANT)
  Q_PROPERTY(QString infoText MEMBER infoText NOTIFY changed)
  Q_PROPERTY(bool isOpen MEMBER isOpen NOTIFY changed)
  Q_PROPERTY(bool titleVisible MEMBER titleVisible NOTIFY changed)
  Q_PROPERTY(bool infoVisible MEMBER infoVisible NOTIFY changed)
  Q_PROPERTY(double arrowRotation MEMBER arrowRotation NOTIFY changed)
  // Height of the text mask: 0 closed, the text's height open.
  Q_PROPERTY(double maskHeight MEMBER maskHeight NOTIFY maskChanged)
  // Measured by the layout: the information text's full height and the mask width.
  Q_PROPERTY(double infoTextHeight MEMBER infoTextHeight NOTIFY changed)
  Q_PROPERTY(double maskWidth MEMBER maskWidth NOTIFY changed)
 public:
  static constexpr double AccordionNoTextSize = 0;

  explicit TicketKenmen(QObject* parent = nullptr);

  void Set(const QString& infoText, std::function<void(TicketKenmen*)> openCloseAct);
  // The cell's button: asks the list to open or close it.
  Q_INVOKABLE void Tap();
  void setMaskHeight(double h);

  QString titleText, infoText;
  bool isOpen = false;
  bool titleVisible = true;
  bool infoVisible = false;
  double arrowRotation = 0;
  double maskHeight = AccordionNoTextSize;
  double infoTextHeight = 0;
  double maskWidth = 0;
  std::function<void(TicketKenmen*)> OpenCloseAct;

 Q_SIGNALS:
  void changed();
  void maskChanged();
};

class TicketFellow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the people list")
  Q_PROPERTY(QString labelText MEMBER labelText NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER color NOTIFY changed)
  Q_PROPERTY(QString nameText MEMBER nameText NOTIFY changed)
  Q_PROPERTY(QString telText MEMBER telText NOTIFY changed)
  Q_PROPERTY(bool isOpen MEMBER IsOpen NOTIFY changed)
  Q_PROPERTY(double maskHeight MEMBER maskHeight NOTIFY changed)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
 public:
  static constexpr double MyHeight = 110;
  static constexpr qint64 AnimationMs = 200;

  explicit TicketFellow(QObject* parent = nullptr);

  void Set(const FellowRecord& fellow, InvStatus invStatus, bool isOpen, bool isAnimate);
  // The listing's privacy mask of the current ticket; without it Set finds it out.
  void SetMasked(bool masked) { maskGiven_ = masked ? 1 : 0; }
  void Close();
  QString accessibleName() const;

  QString labelText;
  QColor color;
  QString nameText, telText;
  bool IsOpen = false;
  double maskHeight = 0;

 Q_SIGNALS:
  void changed();

 private:
  void animateMask(double to, bool animate);
  Tween* tween_ = nullptr;  // made on the first animation
  int maskGiven_ = -1;      // -1 unknown, 0 shown, 1 masked
};
