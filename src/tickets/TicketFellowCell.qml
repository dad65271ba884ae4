import QtQuick
import "../ui"

// The companion a seat was handed to: the hand-over state, name and number.
Item {
    id: root
    required property var cell
    width: 702
    height: root.cell.maskHeight
    clip: true
    Accessible.ignored: true

    Rectangle {
        width: parent.width
        height: 110
        color: "#FFFFFF"
        radius: 16
        Rectangle { x: 40; width: parent.width - 80; height: 2; color: "#E5E5E5" }
        JaLabel {
            Accessible.ignored: true
            id: label
            x: 40
            anchors.verticalCenter: parent.verticalCenter
            text: root.cell.labelText
            color: root.cell.color
            font.pixelSize: 24
            font.bold: true
            wrapMode: Text.NoWrap
        }
        Column {
            x: label.x + label.width + 28
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 32
            JaLabel {
                Accessible.ignored: true
                width: parent.width
                text: root.cell.nameText
                color: root.cell.color
                font.pixelSize: 28
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            JaLabel {
                Accessible.ignored: true
                width: parent.width
                text: root.cell.telText
                color: root.cell.color
                font.pixelSize: 26
                wrapMode: Text.NoWrap
            }
        }
    }
}
