import QtQuick
import "../core/dialogs"

// The card of the customer-data and contact prompts: title, a scrolling body
// and the buttons at its foot, with the close mark in its corner.
Item {
    id: root
    property QtObject prompt
    default property alias body: bodyColumn.data
    property alias buttons: buttonColumn.data
    width: 750
    height: 1334

    DimBackground { onTapped: root.prompt.BackgroundTapped() }

    Rectangle {
        id: card
        objectName: "dialogCard"
        width: 670
        height: Math.min(header.height + scroll.contentHeight + buttonColumn.height + 48 * 2 + 64, root.height - 200)
        anchors.centerIn: parent
        radius: 28
        color: "#FFFFFF"
        border.color: "#CDCDCD"
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        DialogTitle {
            id: header
            x: 56; y: 48
            width: card.width - 112
            title: root.prompt ? root.prompt.title : ""
            closeRoom: root.prompt && root.prompt.closeVisible ? 40 : 0
        }
        Flickable {
            id: scroll
            x: 56
            anchors.top: header.bottom
            anchors.topMargin: 32
            anchors.bottom: buttonColumn.top
            anchors.bottomMargin: 32
            width: card.width - 112
            clip: true
            contentHeight: bodyColumn.height
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: bodyColumn
                width: scroll.width
                spacing: 24
            }
        }
        ScrollFade { flick: scroll }
        Column {
            id: buttonColumn
            x: 56
            width: card.width - 112
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 48
            spacing: 20
        }
        CloseButton {
            anchors.top: card.top
            anchors.right: card.right
            visible: root.prompt ? root.prompt.closeVisible : false
            onTapped: root.prompt.CloseTapped()
        }
    }
}
