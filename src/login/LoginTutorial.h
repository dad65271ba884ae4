#pragma once
// The four-page tutorial over an SMS login screen: it fades in, pages slide
// sideways, the last page's button ends it once its check box is ticked, and
// ending it runs the end action the login gave (reading the number).

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/Tween.h"

class LoginTutorial : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by a screen")
  Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
  Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
  Q_PROPERTY(int pageNum READ pageNum NOTIFY pageChanged)
  Q_PROPERTY(double pagesX READ pagesX NOTIFY pagesXChanged)
  Q_PROPERTY(double pageWidth READ pageWidth NOTIFY pagesXChanged)
  Q_PROPERTY(bool checked READ checked NOTIFY checkChanged)
  Q_PROPERTY(bool endEnabled READ checked NOTIFY checkChanged)
  Q_PROPERTY(bool upperContainerVisible READ upperContainerVisible NOTIFY visibleChanged)
  Q_PROPERTY(double sendUnderlineWidth READ sendUnderlineWidth CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
 public:
  static constexpr qint64 FadeMs = 300;
  static constexpr qint64 PageMs = 600;
  static constexpr int PageCount = 4;

  explicit LoginTutorial(QObject* parent = nullptr);

  void Show(double delayTime, std::function<void()> tutorialEndAct);
  Q_INVOKABLE void Show() { Show(0, {}); }
  Q_INVOKABLE void Next();
  Q_INVOKABLE void Back();
  Q_INVOKABLE void Skip() { Hide(); }
  // The end button: only while the check box is ticked.
  Q_INVOKABLE void EndTutorial() {
    if (checked_) Hide();
  }
  Q_INVOKABLE void Hide();
  Q_INVOKABLE void GuideLink();
  Q_INVOKABLE void CheckButtonSelectedExe();
  Q_INVOKABLE void CheckButtonNotSelectedExe();
  Q_INVOKABLE void ToggleCheck() { checked_ ? CheckButtonNotSelectedExe() : CheckButtonSelectedExe(); }
  // PinoEnums::WindowBackStatus as an int.
  int HistoryBack();

  bool visible() const { return visible_; }
  double opacity() const { return opacity_; }
  int pageNum() const { return pageNum_; }
  double pagesX() const { return pagesX_; }
  double pageWidth() const;
  bool checked() const { return checked_; }
  bool upperContainerVisible() const { return upperVisible_; }
  double sendUnderlineWidth() const;
  QVariantMap texts() const { return texts_; }

  // Runs when the tutorial has hidden (the screen shows its tutorial button).
  std::function<void()> onHidden;

 Q_SIGNALS:
  void visibleChanged();
  void opacityChanged();
  void pageChanged();
  void pagesXChanged();
  void checkChanged();

 private:
  void MoveToPage(int page);
  void setOpacity(double v);

  bool visible_ = false;
  bool upperVisible_ = false;
  double opacity_ = 0;
  int pageNum_ = 0;
  double pagesX_ = 0;
  bool checked_ = false;
  bool hiding_ = false;
  std::function<void()> TutorialEndAct;
  QVariantMap texts_;
  Tween fade_, pages_;
};
