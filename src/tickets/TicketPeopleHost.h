#pragma once
// What the people list and its selectable cells ask of the screen that shows
// them as the entry screen's list. The entry screen implements it; the detail
// list has no host. Defaults describe a screen in entry mode that admits
// nothing special.

#include <QString>

#include <functional>

// The texts of a QR ticket's cell, handed to the QR popup.
struct QrTicketTexts {
  QString zashu, gate, seat, userName, userTel, price;
  QString qrText;
};

class TicketPeopleHost {
 public:
  virtual ~TicketPeopleHost() = default;

  // Bundle mode (bundle parts are admitted) or entry mode (single tickets).
  virtual bool IsBundle() const { return false; }
  // The buyer lets the companions' tickets of a batch be entered here.
  virtual bool IsFellowApprovalMode() const { return false; }
  virtual void SetModeEntryOrBundle(bool isBundle, bool isSelected, bool isConfirm) {
    (void)isBundle;
    (void)isSelected;
    (void)isConfirm;
  }
  // Shows or hides the swipe target (BaseCircles).
  virtual void SetBaseCirclesVisible(bool visible) { (void)visible; }
  // The number of tickets still enterable, after every rebuild.
  virtual void OnEnableJob(int count) { (void)count; }
  // Opens the QR popup of a selected QR ticket.
  virtual void ShowQRScreen(const QrTicketTexts& texts, std::function<void()> reselect,
                            std::function<void()> close) {
    (void)texts;
    (void)reselect;
    (void)close;
  }
};
