#include "core/JaLineBreaks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMetaProperty>

#include "core/JaPhraseBreak.h"

void JaLineBreaks::setLabel(QObject* label) {
  if (label_ == label) return;
  for (const auto& c : watch_) disconnect(c);
  label_ = label;
  if (label_) {
    const QMetaObject* mo = label_->metaObject();
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("remark()"));
    // The text, and what decides how wide a line is.
    watch_.clear();
    for (const char* name : {"text", "width", "font", "leftPadding", "rightPadding", "wrapMode"}) {
      const QMetaProperty p = mo->property(mo->indexOfProperty(name));
      if (p.hasNotifySignal()) watch_ << connect(label_, p.notifySignal(), this, slot);
    }
  }
  Q_EMIT labelChanged();
  remark();
}

void JaLineBreaks::componentComplete() {
  building_ = false;
  remark();
}

void JaLineBreaks::remark() {
  if (!label_ || building_) return;
  const QString shown = label_->property("text").toString();
  const QString plain = JaPhraseBreak::Plain(shown);
  if (plain != plain_) {
    plain_ = plain;
    Q_EMIT plainTextChanged();
  }
  // A label that does not wrap keeps its text unmarked: it has no lines to
  // break (and the marks would only make Qt look for a font that has them).
  // One that has no width yet is marked without line fitting.
  const bool wraps = label_->property("wrapMode").toInt() != 0;
  if (!wraps) {
    if (plain != shown) label_->setProperty("text", plain);
    return;
  }
  const double width = label_->property("width").toDouble() - label_->property("leftPadding").toDouble() -
                       label_->property("rightPadding").toDouble();
  const QString marked =
      width > 0
          ? JaPhraseBreak::instance().Mark(shown, QFontMetricsF(qvariant_cast<QFont>(label_->property("font"))), width)
          : JaPhraseBreak::instance().Mark(shown);
  if (marked != shown) label_->setProperty("text", marked);
}
