// What the screen-reader view of a window holds: named elements on screen in
// reading order with window-pixel boxes, and the touch areas no name covers.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "ui/AccessibleTree.h"

namespace {

// Wraps the body in a visible 390 x 844 window. Returns null if the QML doesn't load, so callers
// assert on it first. The engine owns the window and must outlive the pointer.
QQuickWindow* load(QQmlApplicationEngine& engine, const QByteArray& body) {
  engine.loadData(
      "import QtQuick\nimport QtQuick.Window\nimport \"qrc:/qml/ui\"\nWindow { width: 390; height: 844; "
      "visible: true\n" +
      body + "\n}");
  return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
}

QStringList names(QQuickWindow* window) {
  QStringList out;
  for (const auto& n : AccessibleTree::Read(window)) out << n.name;
  return out;
}

}  // namespace

// Reading order is top to bottom, then left to right, whatever the order of declaration. Elements
// stay out if they are fully transparent, hidden, marked as ignored, outside the window (y 3000 is
// pixel 1500 of 844) or cut off by a clipping parent (y 150 in a height of 100).
TEST(AccessibleTree, ReadsWhatIsOnScreenInReadingOrder) {
  QQmlApplicationEngine engine;
  QQuickWindow* window = load(engine, R"(
    Item {
        // A canvas at half scale, as the app lays out 750 units in 390 pixels.
        width: 780; height: 1688; scale: 0.5; transformOrigin: Item.TopLeft
        Text { y: 400; text: "本文"; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { x: 400; y: 200; text: "右"; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { x: 0; y: 200; text: "左"; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { y: 600; text: "透明"; opacity: 0; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { y: 600; text: "装飾"; Accessible.role: Accessible.StaticText; Accessible.name: text; Accessible.ignored: true }
        Text { y: 600; text: "非表示"; visible: false; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { y: 3000; text: "画面外"; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Item {
            y: 800; width: 200; height: 100; clip: true
            Text { y: 150; text: "切り取り"; Accessible.role: Accessible.StaticText; Accessible.name: text }
        }
        // Declared last, read first: it is at the top.
        Rectangle {
            width: 100; height: 80
            Accessible.role: Accessible.Button; Accessible.name: "メニュー"
        }
    })");
  ASSERT_TRUE(window);
  EXPECT_EQ(names(window), (QStringList{"メニュー", "左", "右", "本文"}));
  const auto nodes = AccessibleTree::Read(window);
  ASSERT_FALSE(nodes.isEmpty());
  EXPECT_EQ(nodes[0].role, "Button");
  EXPECT_TRUE(nodes[0].interactive);
  // The 100 x 80 button shrinks by the canvas scale of 0.5 to 50 x 40, which shows that boxes are
  // measured after all transforms.
  EXPECT_EQ(nodes[0].box, QRectF(0, 0, 50, 40));  // window pixels
  EXPECT_FALSE(nodes[1].interactive);
}

TEST(AccessibleTree, TouchAreasWithoutANameAreReported) {
  struct Case {
    const char* what;
    QByteArray qml;
    bool reported;
  };
  // A touch area is covered by a named control around it, but not by named plain text, nor by a
  // button whose name is empty. In the frame case the name comes from inside: the field with its
  // margin of 12 has the same centre as the 300 x 80 frame, (150, 40), so a tap there meets a
  // named element.
  const Case cases[] = {
      {"a bare touch area", "MouseArea { width: 100; height: 100; onClicked: {} }", true},
      {"inside a named button",
       "Rectangle { width: 100; height: 100; Accessible.role: Accessible.Button; Accessible.name: \"送信\"\n"
       "  MouseArea { anchors.fill: parent } }",
       false},
      {"inside a button without a name",
       "Rectangle { width: 100; height: 100; Accessible.role: Accessible.Button; Accessible.name: \"\"\n"
       "  MouseArea { anchors.fill: parent } }",
       true},
      {"inside a named text, which is no control",
       "Text { text: \"見出し\"; Accessible.role: Accessible.StaticText; Accessible.name: text\n"
       "  MouseArea { anchors.fill: parent } }",
       true},
      {"a touch sink marked as none", "MouseArea { width: 100; height: 100; Accessible.ignored: true }",
       false},
      {"hidden", "MouseArea { width: 100; height: 100; visible: false }", false},
      {"a frame whose named field lies under its centre",
       "Rectangle { width: 300; height: 80; TapHandler {}\n"
       "  TextInput { anchors.fill: parent; anchors.margins: 12; Accessible.role: Accessible.EditableText;"
       " Accessible.name: \"電話番号\" } }",
       false},
      {"a field without a name", "TextInput { width: 300; height: 40 }", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QQmlApplicationEngine engine;
    QQuickWindow* window = load(engine, c.qml);
    ASSERT_TRUE(window);
    // Works on an item tree, so it gets the content item, whereas Read takes the window itself.
    const QStringList unnamed = AccessibleTree::UnnamedControls(window->contentItem());
    // Only whether something is reported counts, not how much; the findings are printed if the
    // check fails.
    EXPECT_EQ(!unnamed.isEmpty(), c.reported) << unnamed.join('\n').toStdString();
  }
}

// Checks two things for each widget: no touch area in it is left without a name, and the expected
// pair of role and name is among what a screen reader would find.
TEST(AccessibleTree, SharedWidgetsCarryTheirNamesAndRoles) {
  struct Case {
    QByteArray qml;
    const char* role;
    const char* name;
  };
  // BalloonHint is listed twice because it exposes two elements, a button for closing and the hint
  // text. TextBox joins its label and its value into one name, so the value is read out too.
  const Case cases[] = {
      {"ButtonText2 { title: \"次へ\" }", "Button", "次へ"},
      {"ButtonWithText { title: \"同意して進む\"; interactable: true }", "Button", "同意して進む"},
      {"ButtonCheckBox { title: \"利用規約に同意する\" }", "CheckBox", "利用規約に同意する"},
      {"ButtonSwitch { label: \"通知を受け取る\" }", "CheckBox", "通知を受け取る"},
      {"ButtonInputField { label: \"電話番号\" }", "EditableText", "電話番号"},
      {"TextBox { label: \"生年月日\"; text: \"1990年1月1日\" }", "ComboBox", "生年月日、1990年1月1日"},
      {"BalloonHint { text: \"ここをタップ\"; visible: true }", "Button", "閉じる"},
      {"BalloonHint { text: \"ここをタップ\"; visible: true }", "StaticText", "ここをタップ"},
      {"Header { Component.onCompleted: SetTitle(\"チケット一覧\") }", "StaticText", "チケット一覧"},
      {"JaLabel { text: \"開場 17:00\" }", "StaticText", "開場 17:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qml.constData());
    QQmlApplicationEngine engine;
    // Gives the widgets the 750-unit width the app lays out in, without the scale, so the window
    // shows only the upper left 390 x 844 of it.
    QQuickWindow* window = load(engine, "Item { width: 750; height: 1624\n" + c.qml + "}");
    ASSERT_TRUE(window);
    const QStringList unnamed = AccessibleTree::UnnamedControls(window->contentItem());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
    QStringList seen;
    // Role and name are joined into one string, such as "Button:次へ", so a right name under a wrong
    // role doesn't pass.
    for (const auto& n : AccessibleTree::Read(window)) seen << n.role + QLatin1Char(':') + n.name;
    // Looks for the pair anywhere in the list, since a widget may expose further elements, as the
    // balloon does.
    EXPECT_TRUE(seen.contains(QString::fromUtf8(c.role) + QLatin1Char(':') + QString::fromUtf8(c.name)))
        << seen.join(", ").toStdString();
  }
}
