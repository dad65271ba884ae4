/*
 * Adds a word search on top of the wheel picker by swapping the rows it shows. The full list and
 * its default row are kept aside, so clearing can restore them and a chosen row can be traced back
 * to its place there. The isOriginList_ flag tells which list is shown and spares a rebuild, which
 * would reset the scroll position, when the full list is already up.
 */
#include "distribution/DrumrollSearchScreen.h"

#include "core/LanguageContoller.h"
#include "core/TextKeys.h"
#include "distribution/CompanionRules.h"

void DrumrollSearchScreen::ShowSearch(const QStringList& list, Callback act, int defaultNum,
                                      std::function<void()> cancelled) {
  originList_ = list;
  originDefaultNum_ = defaultNum;
  isOriginList_ = true;
  chosen_ = std::move(act);
  cancelled_ = std::move(cancelled);
  searchText_.clear();
  // The base hands the index of the shown list to Chosen below.
  Show(list, {}, defaultNum);
  checkButtons();
}

QString DrumrollSearchScreen::placeholder() {
  return LanguageContoller::Get(QString::fromLatin1(TextKey::SearchPlacefolder));
}

void DrumrollSearchScreen::SetSearchText(const QString& text) {
  const QString cut = CompanionRules::CutToCodePoints(text, CompanionRules::SearchMax);
  if (cut != searchText_) searchText_ = cut;
  // An emptied field brings the full list back.
  if (searchText_.isEmpty() && !isOriginList_) {
    isOriginList_ = true;
    setRows(originList_, originDefaultNum_);
  }
  checkButtons();
  // Also when the text was cut: the field shows what is kept.
  Q_EMIT searchChanged();
}

void DrumrollSearchScreen::checkButtons() {
  const bool typed = !searchText_.isEmpty();
  // A search without hits turns the button off until the field is emptied or cleared.
  searchEnabled_ = typed && !DataList().isEmpty();
  clearEnabled_ = typed;
  Q_EMIT searchChanged();
}

void DrumrollSearchScreen::BtnSearch() {
  if (searchText_.isEmpty()) return;
  isOriginList_ = false;
  // Filters the full list, not the shown one, so a new search does not build on the last; row 0 is
  // selected.
  setRows(CompanionRules::FilterEntries(originList_, searchText_), 0);
  checkButtons();
}

void DrumrollSearchScreen::BtnClear() {
  if (!isOriginList_) {
    isOriginList_ = true;
    setRows(originList_, originDefaultNum_);
  }
  searchText_.clear();
  checkButtons();
}

void DrumrollSearchScreen::CloseTapped() {
  // Shares the one-close guard with Decide, so whichever comes first wins.
  hideThen([this] { NothingChosen(); });
}

void DrumrollSearchScreen::Chosen(int index) {
  // The index counts in the shown list. If A, B, C was narrowed to C, index 0 is handed over as 2;
  // of equal entries the first is taken.
  const int full = int(originList_.indexOf(DataList().value(index)));
  if (full < 0) {
    NothingChosen();
    return;
  }
  if (chosen_) chosen_(full);
}

void DrumrollSearchScreen::NothingChosen() {
  if (cancelled_) cancelled_();
}
