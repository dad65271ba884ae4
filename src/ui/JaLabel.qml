import QtQuick
import Tessera.Behaviour as B

// The label of dialogs and cells: plain text only. Japanese wraps between
// phrases, never inside a word, and no line starts with 。、」 or a small kana
// (JaLineBreaks marks the text; Qt's own wrapping then keeps to the marks).
// A screen reader reads it as a static text, unmarked; a label that is part
// of a control (a button's title) sets Accessible.ignored, the control carries
// the name.
Text {
    id: label
    Accessible.role: Accessible.StaticText
    Accessible.name: breaks.plainText
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: "Noto Sans CJK JP"
    font.pixelSize: 28
    color: "#171513"
    lineHeight: 1.15

    B.JaLineBreaks {
        id: breaks
        label: label
    }
}
