#pragma once
// The footer of a screen: back and next buttons whose targets are scenes or
// actions, and the build label of development builds. Every action does
// nothing while a scene change runs.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Footer : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString TitleBack READ titleBack NOTIFY changed)
  Q_PROPERTY(QString TitleNext READ titleNext NOTIFY changed)
  Q_PROPERTY(bool backVisible READ backVisible NOTIFY changed)
  Q_PROPERTY(bool nextVisible READ nextVisible NOTIFY changed)
  Q_PROPERTY(double backWidth READ backWidth NOTIFY changed)
  Q_PROPERTY(bool shadowVisible READ shadowVisible NOTIFY changed)
  Q_PROPERTY(QString debugVerMarker READ debugVerMarker CONSTANT)
  Q_PROPERTY(QString debugVerText READ debugVerText NOTIFY changed)
  Q_PROPERTY(bool debugVerVisible READ debugVerVisible NOTIFY changed)
  // Width of a title in layout units, measured by the layout (the back
  // button is the title's width + 96).
  Q_PROPERTY(double backTitleWidth MEMBER backTitleWidth_ NOTIFY changed)
 public:
  using Callback = std::function<void()>;
  static constexpr double BackButtonPadding = 96;

  explicit Footer(QQuickItem* parent = nullptr);

  // next and back are MarouScene values; None leaves the button alone.
  Q_INVOKABLE void SetNavigation(int next, int back);
  void SetNavigationNextAction(const QString& title, Callback callback);
  void SetNavigationBackAction(const QString& title, Callback callback);
  Q_INVOKABLE void SetNavigationBackHide();
  Q_INVOKABLE void ShowShadow(bool use);
  Q_INVOKABLE void BackTapped();
  Q_INVOKABLE void NextTapped();

  // The build label: empty for the production and staging endpoints.
  static QString BuildLabelMarker();
  static QString BuildLabelText();

  QString titleBack() const { return titleBack_; }
  QString titleNext() const { return titleNext_; }
  bool backVisible() const { return backVisible_; }
  bool nextVisible() const { return nextVisible_; }
  double backWidth() const { return backTitleWidth_ + BackButtonPadding; }
  bool shadowVisible() const { return shadow_; }
  QString debugVerMarker() const { return BuildLabelMarker(); }
  QString debugVerText() const { return debugVerText_; }
  bool debugVerVisible() const { return !debugVerText_.isEmpty(); }

  Callback BackBtnJob;

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  QString titleBack_, titleNext_;
  bool backVisible_ = false, nextVisible_ = false, shadow_ = true;
  double backTitleWidth_ = 0;
  QString debugVerText_;
  Callback nextJob_;
};
