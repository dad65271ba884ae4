import QtQuick

// The label of dialogs and cells: plain text only, wrapped by Qt's line
// breaking (UAX #14), which keeps Japanese closing brackets and small kana off
// the start of a line. A screen reader reads it as a static text; a label that
// is part of a control (a button's title) sets Accessible.ignored, the control
// carries the name.
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: "Noto Sans CJK JP"
    font.pixelSize: 28
    color: "#171513"
    lineHeight: 1.15
}
