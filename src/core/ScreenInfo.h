#pragma once
// The information dialog: one, two or three buttons and a close button, chosen
// by its button mode. Every button acts at most once per arming.

#include <QString>

#include <functional>

#include "core/PopupOverlay.h"

class ScreenInfo : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY contentChanged)
  Q_PROPERTY(QString message READ message NOTIFY contentChanged)
  Q_PROPERTY(QString aidText READ aidText NOTIFY contentChanged)
  Q_PROPERTY(bool primaryVisible READ primaryVisible NOTIFY contentChanged)
  Q_PROPERTY(bool upperVisible READ upperVisible NOTIFY contentChanged)
  Q_PROPERTY(bool centerVisible READ centerVisible NOTIFY contentChanged)
  Q_PROPERTY(bool lowerVisible READ lowerVisible NOTIFY contentChanged)
  Q_PROPERTY(bool closeVisible READ closeVisible NOTIFY contentChanged)
  Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY contentChanged)
  Q_PROPERTY(QString upperTitle READ upperTitle NOTIFY contentChanged)
  Q_PROPERTY(QString centerTitle READ centerTitle NOTIFY contentChanged)
  Q_PROPERTY(QString lowerTitle READ lowerTitle NOTIFY contentChanged)

 public:
  enum ButtonMode {
    NONE = 0,
    CLOSE_ONLY = 1,
    ONE_AND_NO_CLOSE = 2,
    ONE_AND_CLOSE = 3,
    TWO_AND_NO_CLOSE = 4,
    TWO_AND_CLOSE = 5,
    THREE_AND_NO_CLOSE = 6,
    THREE_AND_CLOSE = 7,
  };
  Q_ENUM(ButtonMode)

  // Which layout the dialog uses; the button mode table reads per layout.
  enum class Kind { OneButton, TwoButton, TwoButtonLarge, ThreeButton };

  // yesWithHideFlags: 8 hides on every button (when yesWithHide); otherwise
  // only the buttons whose bit is set hide it (upper 4, centre 2, lower 1).
  static constexpr int HideOnAnyButton = 8;
  static constexpr int UpperBit = 4, CenterBit = 2, LowerBit = 1;

  using Callback = std::function<void()>;

  explicit ScreenInfo(PopupStack* stack);

  void Show(const QString& title, const QString& message, ButtonMode mode, Callback primaryCallback,
            Callback closeCallback, bool yesWithHide, const QString& infoCode, const QString& primaryTitle);
  void Show2Btn(const QString& title, const QString& message, ButtonMode mode, Callback upperCallback,
                Callback lowerCallback, Callback closeCallback, bool yesWithHide, const QString& infoCode,
                const QString& upperBtnTitle, const QString& lowerBtnTitle, bool isLarge);
  void Show3Btn(const QString& title, const QString& message, ButtonMode mode, Callback upperCallback,
                Callback centerCallback, Callback lowerCallback, Callback closeCallback, int yesWithHideFlags,
                const QString& infoCode, const QString& upperBtnTitle, const QString& centerBtnTitle,
                const QString& lowerBtnTitle);
  // The update notice of the version gate: status 2 offers the store page
  // and stays open; any other status cannot be closed at all.
  void ShowNewVersion(const QString& title, const QString& message, int status);

  QUrl templateUrl() const override;
  bool HistoryClose() override;

  Q_INVOKABLE void PrimaryTapped();
  Q_INVOKABLE void UpperTapped();
  Q_INVOKABLE void CenterTapped();
  Q_INVOKABLE void LowerTapped();
  Q_INVOKABLE void CloseTapped();
  Q_INVOKABLE void BackgroundTapped() override;

  Kind kind() const { return kind_; }
  ButtonMode mode() const { return mode_; }
  QString title() const { return title_; }
  QString message() const { return message_; }
  QString aidText() const { return aidText_; }
  bool primaryVisible() const { return primaryVisible_; }
  bool upperVisible() const { return upperVisible_; }
  bool centerVisible() const { return centerVisible_; }
  bool lowerVisible() const { return lowerVisible_; }
  bool closeVisible() const { return closeVisible_; }
  QString primaryTitle() const { return primaryTitle_; }
  QString upperTitle() const { return upperTitle_; }
  QString centerTitle() const { return centerTitle_; }
  QString lowerTitle() const { return lowerTitle_; }

 Q_SIGNALS:
  void contentChanged();

 protected:
  void OnShown() override;
  // Sets title (with its code) and message; used by the subclasses as well.
  void SetTexts(const QString& title, const QString& message, const QString& infoCode);
  void SetMode(Kind kind, ButtonMode mode);
  void Hide();

 private:
  void AfterMultiButton(int bit, bool& guard);

  Kind kind_ = Kind::OneButton;
  ButtonMode mode_ = CLOSE_ONLY;
  QString title_, message_, aidText_;
  QString primaryTitle_, upperTitle_, centerTitle_, lowerTitle_;
  bool primaryVisible_ = false, upperVisible_ = false, centerVisible_ = false, lowerVisible_ = false;
  bool closeVisible_ = true;
  Callback primaryCallback_, upperCallback_, centerCallback_, lowerCallback_, closeCallback_;
  // btn0Tapped guards the primary and the upper button alike.
  bool btn0Tapped_ = false, btn1Tapped_ = false, btn2Tapped_ = false;
  bool closeTapped_ = false;
  bool yesWithHide_ = true;
  int yesWithHideFlags_ = HideOnAnyButton;
  bool opensStorePage_ = false;
};
