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
        // On a short screen the code gives up height so that everything
        // stays on the card (a side of 250 still reads at the gate).
        readonly property real rest: [titleItem, messageItem, seatItem, secondItem, timeItem, cautionItem]
            .reduce((sum, item) => sum + (item.visible ? item.height + spacing : 0), padding * 2)
        readonly property real qrSide: Math.max(250, Math.min(360, maxHeight - rest - 40))
        DialogTitle { id: titleItem; title: root.dialog.title; closeRoom: 40 }
        DialogMessage { id: messageItem; text: root.dialog.message }
        Item {
            width: parent.width
            height: card.qrSide + 40
            Item {
                id: copyProtect
                anchors.fill: parent
                clip: true
                Repeater {
                    model: root.dialog.logos
                    Rectangle {
                        required property var modelData
                        anchors.centerIn: parent
                        width: 430; height: 430; radius: 215
                        color: "transparent"
                        border.width: 10
                        border.color: root.dialog.logoColor
                        opacity: 0.35
                        scale: modelData
                        Accessible.ignored: true
                    }
                }
            }
            // The central 216 of a 256 picture holding the symbol and its
            // quiet zone of four modules, drawn 360 units wide.
            Rectangle {
                id: qr
                anchors.centerIn: parent
                width: card.qrSide; height: card.qrSide
                color: "#FFFFFF"
                clip: true
                Accessible.role: Accessible.Graphic
                Accessible.name: "QRコード"
                objectName: "QRImage"
                readonly property int modules: root.dialog.qrWidth
                readonly property real k: card.qrSide / 216
                readonly property real cell: k * 256 / (modules + 8)
                Repeater {
                    model: root.dialog.qrModules
                    Rectangle {
                        required property int index
                        required property var modelData
                        visible: modelData
                        x: (index % qr.modules + 4) * qr.cell - 20 * qr.k
                        y: (Math.floor(index / qr.modules) + 4) * qr.cell - 20 * qr.k
                        width: Math.ceil(qr.cell); height: width
                        color: "#000000"
                    }
                }
            }
        }
        JaLabel {
            id: seatItem
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text.length > 0
            text: root.dialog.seatText
            font.pixelSize: 36
            font.bold: true
        }
        DialogMessage { id: secondItem; text: root.dialog.secondMessage }
        JaLabel {
            id: timeItem
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.dialog.deviceTime
            font.pixelSize: 34
            font.bold: true
            color: "#0074BE"
        }
        DialogMessage { id: cautionItem; text: root.dialog.caution; font.pixelSize: 24 }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        onTapped: root.dialog.Close()
    }
}
