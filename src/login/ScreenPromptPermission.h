#pragma once
// The popup that explains why the phone-number permission is needed, after
// the holder refused it: the main button asks again, the link opens the
// application's settings page. Made for one use; hiding destroys it.

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/PopupOverlay.h"

class ScreenPromptPermission : public PopupOverlay {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the popup stack")
  Q_PROPERTY(QString title MEMBER title_ CONSTANT)
  Q_PROPERTY(QString message0 MEMBER message0_ CONSTANT)
  Q_PROPERTY(QString message1 MEMBER message1_ CONSTANT)
  Q_PROPERTY(QString primaryTitle MEMBER primaryTitle_ CONSTANT)
  Q_PROPERTY(QString linkTitle MEMBER linkTitle_ CONSTANT)
  Q_PROPERTY(QString aidText READ aidText NOTIFY aidChanged)
  Q_PROPERTY(bool closeVisible MEMBER closeVisible_ CONSTANT)
 public:
  using Callback = std::function<void()>;
  static constexpr int YesWithHideFlags = 8;

  explicit ScreenPromptPermission(PopupStack* stack);

  QUrl templateUrl() const override;
  void Show(Callback primaryCallback, Callback linkCallback);
  Q_INVOKABLE void PrimaryButtonExe();
  Q_INVOKABLE void LinkButtonExe();
  Q_INVOKABLE void CloseButtonExe();
  Q_INVOKABLE void BackgroundTapped() override { BackgroundClose(); }
  void BackgroundClose();
  bool HistoryClose() override;
  void Hide();

  QString aidText() const { return aidText_; }

 Q_SIGNALS:
  void aidChanged();

 private:
  QString title_, message0_, message1_, primaryTitle_, linkTitle_, aidText_;
  Callback PrimaryCallback, LinkCallback, CloseCallback;
  bool btn0Tapped = false, btn2Tapped = false;
  bool YesWithHide = true;
  bool closeVisible_ = true;
  bool hidden_ = false;
};
