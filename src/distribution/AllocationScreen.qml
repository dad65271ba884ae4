import QtQuick
import "../core/dialogs"
import "../tickets"
import "../ui"

// The allocation popup: title, notice, the ticket and the companion it goes
// to (or comes from), the primary button of the step and a close mark. A
// tall ticket scrolls inside the card rather than pushing the button off.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        width: 702
        padding: 32
        spacing: 24
        DialogTitle { id: title; objectName: "TitleJpn"; title: root.dialog.titleText; closeRoom: 64 }
        DialogMessage { id: notice; objectName: "NoticeJpn"; text: root.dialog.noticeText }
        Flickable {
            id: contents
            objectName: "Contents"
            width: parent.width
            // The card's room less title, notice, button and gaps.
            height: Math.min(cells.implicitHeight,
                             Math.max(200, card.maxHeight - 2 * card.padding - 3 * card.spacing
                                           - title.height - notice.height - button.height))
            contentHeight: cells.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: cells
                width: contents.width
                spacing: 0
                // The cells come and go with the popup object they show.
                Repeater {
                    model: root.dialog ? [root.dialog.ticketItem] : []
                    TicketItemCell {
                        required property var modelData
                        objectName: "TicketItem"
                        cell: modelData
                        width: cells.width
                    }
                }
                Repeater {
                    model: root.dialog ? [root.dialog.fellowItem] : []
                    TicketFellowCell {
                        required property var modelData
                        objectName: "FellowItem"
                        cell: modelData
                        width: cells.width
                    }
                }
            }
        }
        RoundedRect {
            id: button
            objectName: "PrimaryButton"
            width: parent.width
            height: 104
            radius: 52
            color: area.pressed ? Qt.darker(root.dialog.buttonColor, 1.15) : root.dialog.buttonColor
            border.color: root.dialog.buttonTextColor
            border.width: 3
            Accessible.role: Accessible.Button
            Accessible.name: root.dialog.buttonText
            Accessible.onPressAction: root.dialog.Submit()
            Text {
                anchors.fill: parent
                anchors.leftMargin: 32
                anchors.rightMargin: 32
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: root.dialog.buttonText
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 30
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 20
                elide: Text.ElideRight
                color: root.dialog.buttonTextColor
            }
            MouseArea {
                id: area
                anchors.fill: parent
                onClicked: root.dialog.Submit()
            }
        }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        onTapped: root.dialog.CloseTapped()
    }
}
