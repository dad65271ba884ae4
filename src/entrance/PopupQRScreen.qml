import QtQuick
import "qrc:/qml/core/dialogs"
import "qrc:/qml/ui"

// QR popup: performance, seat, live device clock, moving logos, the QR code.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        spacing: 20
        DialogTitle { title: root.dialog.title; closeRoom: 40 }
        DialogMessage { text: root.dialog.message }
        Item {
            width: parent.width
            height: 216
            Item {
                id: copyProtect
                anchors.fill: parent
                clip: true
                Repeater {
                    model: root.dialog.logos
                    Rectangle {
                        required property var modelData
                        anchors.centerIn: parent
                        width: 300; height: 300; radius: 150
                        color: "transparent"
                        border.width: 10
                        border.color: root.dialog.logoColor
                        opacity: 0.35
                        scale: modelData
                        Accessible.ignored: true
                    }
                }
            }
            Image {
                anchors.centerIn: parent
                width: 216; height: 216
                source: root.dialog.qrImageUrl
                smooth: false
                Accessible.role: Accessible.Graphic
                Accessible.name: "QRコード"
            }
        }
        JaLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text.length > 0
            text: root.dialog.seatText
            font.pixelSize: 36
            font.bold: true
        }
        DialogMessage { text: root.dialog.secondMessage }
        JaLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.dialog.deviceTime
            font.pixelSize: 34
            font.bold: true
            color: "#0074BE"
        }
        DialogMessage { text: root.dialog.caution; font.pixelSize: 24 }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        onTapped: root.dialog.Close()
    }
}
