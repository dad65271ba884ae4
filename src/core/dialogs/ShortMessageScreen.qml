import QtQuick

// The short message: a card that drops in from above the top edge and
// leaves the same way; its travel is the behaviour's offset.
Item {
    id: root
    property QtObject dialog
    property real restY: 96
    width: 750
    height: 1334

    Rectangle {
        id: card
        objectName: "dialogCard"
        x: 40
        width: root.width - 80
        height: Math.max(132, text.height + 56)
        y: root.restY - root.dialog.offset * (root.restY + height + 24)
        radius: 24
        color: "#FFFFFF"
        border.color: "#CDCDCD"
        MouseArea { anchors.fill: parent; onClicked: root.dialog.DoNothing(); Accessible.ignored: true }

        Rectangle {
            x: 20; y: 24
            width: 8; height: parent.height - 48; radius: 4
            color: "#108556"                         // PinoColors.Secondary
        }
        DialogMessage {
            id: text
            x: 48
            anchors.verticalCenter: parent.verticalCenter
            // The extra line height sits below each line; shift by half of it so
            // the glyphs, not the line boxes, are centred beside the close mark.
            anchors.verticalCenterOffset: metrics.height * (lineHeight - 1) / 2
            width: card.width - 48 - 104
            horizontalAlignment: Text.AlignLeft
            // The leading line break spaces the text within the original card; a
            // centred card needs no such spacing.
            text: root.dialog.message.replace(/^\n/, "")
        }
        FontMetrics { id: metrics; font: text.font }
        CloseButton {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 8
            onTapped: root.dialog.CloseTapped()
        }
    }
}
