import QtQuick
import "qrc:/qml/ui"

// The title line of a dialog; server titles are plain text. A status code
// suffix, "(コード：…)", goes on a line of its own rather than being split.
JaLabel {
    property string title
    // Room for the close mark in the card's corner, on both sides to stay centred.
    property real closeRoom: 40
    width: parent ? parent.width : 554
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 32
    font.bold: true
    leftPadding: closeRoom
    rightPadding: closeRoom
    text: title.replace(/(\S)\((コード[:：])/, "$1\n($2")
    visible: title.length > 0
    Accessible.name: title
}
