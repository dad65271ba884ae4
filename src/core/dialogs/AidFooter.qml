import QtQuick

// The "AID : …" line dialogs show inside the login scenes.
Text {
    width: parent ? parent.width : 554
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    font.family: "Noto Sans CJK JP"
    font.pixelSize: 22
    color: "#757575"
    visible: text.length > 0
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
