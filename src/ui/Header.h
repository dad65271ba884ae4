#pragma once
// The header of a screen: logo, title, reload and menu buttons, shadow and
// background, and the slots of the two information bars.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class Header : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool titleVisible READ titleVisible NOTIFY changed)
  Q_PROPERTY(bool hasTitleLabel MEMBER hasTitleLabel_ NOTIFY changed)
  Q_PROPERTY(bool shadowVisible READ shadowVisible NOTIFY changed)
  Q_PROPERTY(bool backgroundVisible READ backgroundVisible NOTIFY changed)
  Q_PROPERTY(bool menuVisible MEMBER menuVisible_ NOTIFY changed)
  // The screen offers a reload (the default); it shows outside the login scenes.
  Q_PROPERTY(bool reloadVisible MEMBER reloadVisible_ NOTIFY changed)
  Q_PROPERTY(bool reloadShown READ reloadShown NOTIFY changed)
  Q_PROPERTY(QString networkBarText READ networkBarText CONSTANT)
  Q_PROPERTY(QString accidentBarText READ accidentBarText CONSTANT)
 public:
  explicit Header(QQuickItem* parent = nullptr);

  // With a title label and a text the text is shown; otherwise the label hides.
  Q_INVOKABLE void SetTitle(const QString& titleStr);
  Q_INVOKABLE void ShowShadow(bool use);
  Q_INVOKABLE void ShowBackground(bool flag);
  // The menu button was tapped: the menu opens over the current scene.
  Q_INVOKABLE void MenuTap();
  // The reload button was tapped: the current scene reloads its data.
  Q_INVOKABLE void ReloadTap();

  QString title() const { return title_; }
  bool reloadShown() const;
  static QString networkBarText();
  static QString accidentBarText();
  bool titleVisible() const { return titleVisible_; }
  bool shadowVisible() const { return shadow_; }
  bool backgroundVisible() const { return background_; }

 Q_SIGNALS:
  void changed();
  void menuRequested();

 private:
  QString title_;
  bool hasTitleLabel_ = true;
  bool titleVisible_ = false;
  bool shadow_ = true;
  bool background_ = true;
  bool menuVisible_ = true;
  bool reloadVisible_ = true;
};
