// The Japanese label as the layouts use it: Qt lays its lines out, and every
// line starts where a Japanese line may start, also after its text changes.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextLayout>

#include <algorithm>
#include <memory>

#include "core/JaLineBreaks.h"
#include "core/JaPhraseBreak.h"

namespace {

// The label's line starts, as offsets into its text without the marks: its
// text laid out by Qt's text layout with the label's font, width and wrapping
// (the layout Text uses), checked against the label's own line count.
QList<int> laidOutLineStarts(QQuickItem* label) {
  const QString shown = label->property("text").toString();
  QTextLayout layout(shown, qvariant_cast<QFont>(label->property("font")));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<int> starts;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label->width());
    if (line.textStart() > 0) starts << int(line.textStart() - shown.left(line.textStart()).count(JaPhraseBreak::WordJoiner));
  }
  layout.endLayout();
  EXPECT_EQ(layout.lineCount(), label->property("lineCount").toInt()) << shown.toStdString();
  return starts;
}

class JaLabelLayout : public testing::Test {
 protected:
  void SetUp() override {
    component_ = std::make_unique<QQmlComponent>(&engine_);
    component_->setData(R"(
      import QtQuick
      import "qrc:/qml/ui"
      Item {
        property string source
        property alias label: label
        JaLabel { id: label; width: 300; font.pixelSize: 28; text: source }
      })",
                        QUrl());
    root_.reset(component_->create());
    ASSERT_TRUE(root_) << component_->errorString().toStdString();
    label_ = qvariant_cast<QQuickItem*>(root_->property("label"));
    ASSERT_NE(label_, nullptr);
  }
  void show(const QString& text) {
    root_->setProperty("source", text);
    QMetaObject::invokeMethod(label_, "forceLayout");
  }

  QQmlEngine engine_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QObject> root_;
  QQuickItem* label_ = nullptr;
};

}  // namespace

TEST_F(JaLabelLayout, LinesOfDialogTextsStartOnlyWherePhrasesStart) {
  const QString texts[] = {
      QStringLiteral("チケットを購入したときの電話番号でログインしているかご確認ください。"),
      QStringLiteral("返却したチケットは、このアプリに表示されなくなり、入場にご利用いただけません。"),
      QStringLiteral("劇団テッセラ 第12回公演「青い鳥」"),
      QStringLiteral("同行者のチケットは、分配してお渡しすることも、購入者と一緒にまとめて入場することもできます。"),
  };
  for (const QString& text : texts) {
    show(text);
    const QList<int> starts = laidOutLineStarts(label_);
    ASSERT_FALSE(starts.isEmpty()) << text.toStdString() << " fits on one line at this width";
    QList<int> allowed = JaPhraseBreak::instance().LineStarts(text);
    allowed.prepend(0);
    allowed.append(int(text.size()));
    const QFontMetricsF metrics(qvariant_cast<QFont>(label_->property("font")));
    for (int p : starts) {
      if (allowed.contains(p)) continue;
      // Only a stretch between two line starts that is wider than the label
      // may break inside, and never before closing punctuation or a small kana.
      const auto next = std::upper_bound(allowed.begin(), allowed.end(), p);
      const QString stretch = text.mid(*(next - 1), *next - *(next - 1));
      EXPECT_GT(metrics.horizontalAdvance(stretch), label_->width())
          << text.toStdString() << " breaks before " << text.mid(p).toStdString();
      EXPECT_FALSE(QStringLiteral("、。」）ぁぃぅぇぉっゃゅょァィゥェォッャュョー").contains(text[p]))
          << text.toStdString() << " breaks before " << text.mid(p).toStdString();
    }
  }
}

TEST_F(JaLabelLayout, TheBindingOfTheTextStaysLiveAndTheAccessibleTextIsUnmarked) {
  auto* breaks = label_->findChild<JaLineBreaks*>();
  ASSERT_NE(breaks, nullptr);
  show(QStringLiteral("青い鳥"));
  EXPECT_EQ(breaks->plainText(), QStringLiteral("青い鳥"));
  EXPECT_NE(label_->property("text").toString(), QStringLiteral("青い鳥"));  // marked for Qt
  show(QStringLiteral("同行者へ分配してください。"));
  EXPECT_EQ(breaks->plainText(), QStringLiteral("同行者へ分配してください。"));
  EXPECT_EQ(JaPhraseBreak::Plain(label_->property("text").toString()),
            QStringLiteral("同行者へ分配してください。"));
  show(QString());
  EXPECT_EQ(label_->property("text").toString(), QString());
}
