import QtQuick
import "qrc:/qml/ui"

// The body text of a dialog: centred on one line, ragged-left once it wraps.
JaLabel {
    width: parent ? parent.width : 554
    horizontalAlignment: lineCount <= 1 ? Text.AlignHCenter : Text.AlignLeft
    font.pixelSize: 28
    lineHeight: 1.35
    visible: text.length > 0
}
