import QtQuick
import "qrc:/qml/ui"

// A rounded white card, centred on the canvas, sized by its content.
RoundedRect {
    id: root
    objectName: "dialogCard"
    default property alias content: column.data
    property real padding: 48
    property real maxHeight: parent ? parent.height - 160 : 1200
    property alias spacing: column.spacing

    width: 650
    height: Math.min(column.implicitHeight + padding * 2, maxHeight)
    anchors.centerIn: parent
    radius: 28
    color: "#FFFFFF"            // PinoColors.White
    border.color: "#CDCDCD"     // PinoColors.Divide
    border.width: 1

    // Swallows taps on the card itself so they do not close the dialog.
    MouseArea { anchors.fill: parent; Accessible.ignored: true }

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - root.padding * 2
        spacing: 32
    }
}
