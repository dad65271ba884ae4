#pragma once
// One row of a drum-roll picker: its text, its index in the shown list, and
// whether it is the selected row or disabled.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DrumrollItem : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by a picker")
  Q_PROPERTY(QString labelText READ labelText CONSTANT)
  Q_PROPERTY(int index READ index CONSTANT)
  Q_PROPERTY(bool selected READ selected NOTIFY stateChanged)
  Q_PROPERTY(bool disabled READ disabled NOTIFY stateChanged)
 public:
  DrumrollItem(const QString& labelText, int index, QObject* parent = nullptr);

  QString labelText() const { return LabelText; }
  int index() const { return Index; }
  bool selected() const { return Selected; }
  bool disabled() const { return Disabled; }
  void SetSelected(bool selected);
  void SetDisabled(bool disabled);

  const QString LabelText;
  const int Index;

 Q_SIGNALS:
  void stateChanged();

 private:
  bool Selected = false;
  bool Disabled = false;
};
