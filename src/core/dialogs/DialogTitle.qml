import QtQuick
import "qrc:/qml/ui"

// The title line of a dialog; server titles are plain text.
JaLabel {
    width: parent ? parent.width : 554
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 34
    font.bold: true
    // Room for the close mark in the card's corner, on both sides to stay centred.
    leftPadding: 40
    rightPadding: 40
    visible: text.length > 0
}
