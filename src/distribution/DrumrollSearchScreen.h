#pragma once
// The drum-roll picker with a word search: the holder types words, the
// search button narrows the list to the entries containing every word, and
// the clear button (or emptying the field) brings the full list back. The
// chosen row is handed over as its index in the full list. Unlike the plain
// picker, closing it (close button, tap beside it, back key) cancels.

#include <QtQml/qqmlregistration.h>

#include "distribution/DrumrollScreen.h"

class DrumrollSearchScreen : public DrumrollScreen {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the popup stack")
  Q_PROPERTY(QString searchText READ searchText WRITE SetSearchText NOTIFY searchChanged)
  Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
  Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY searchChanged)
  Q_PROPERTY(bool clearEnabled READ clearEnabled NOTIFY searchChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
 public:
  using DrumrollScreen::DrumrollScreen;

  void ShowSearch(const QStringList& list, Callback act, int defaultNum, std::function<void()> cancelled = {});

  // The search field's text (cut to 256 code points); re-checks the buttons.
  Q_INVOKABLE void SetSearchText(const QString& text);
  Q_INVOKABLE void BtnSearch();
  Q_INVOKABLE void BtnClear();
  Q_INVOKABLE void CloseTapped() override;
  bool searchable() const override { return true; }

  QString searchText() const { return searchText_; }
  static QString placeholder();
  bool searchEnabled() const { return searchEnabled_; }
  bool clearEnabled() const { return clearEnabled_; }
  bool empty() const { return DataList().isEmpty(); }
  const QStringList& OriginList() const { return originList_; }
  bool IsOriginList() const { return isOriginList_; }

 Q_SIGNALS:
  void searchChanged();

 protected:
  void Chosen(int index) override;
  void NothingChosen() override;

 private:
  void checkButtons();

  QStringList originList_;
  int originDefaultNum_ = 0;
  bool isOriginList_ = true;
  QString searchText_;
  bool searchEnabled_ = false, clearEnabled_ = false;
  Callback chosen_;
  std::function<void()> cancelled_;
};
