import QtQuick

// Large two-button dialog for long messages: the message scrolls inside a
// tall card and the buttons stay in reach at its foot.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    Rectangle {
        id: card
        objectName: "dialogCard"
        width: 670
        height: Math.min(header.height + scroll.contentHeight + buttons.height + 48 * 2 + 64,
                         root.height - 200)
        anchors.centerIn: parent
        radius: 28
        color: "#FFFFFF"
        border.color: "#CDCDCD"
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        DialogTitle {
            id: header
            x: 56; y: 48
            width: card.width - 112
            title: root.dialog.title
            closeRoom: root.dialog.closeVisible ? 40 : 0
        }
        Flickable {
            id: scroll
            x: 56
            anchors.top: header.bottom
            anchors.topMargin: 32
            anchors.bottom: buttons.top
            anchors.bottomMargin: 32
            width: card.width - 112
            clip: true
            contentHeight: body.height
            boundsBehavior: Flickable.StopAtBounds
            DialogMessage {
                id: body
                width: scroll.width
                text: root.dialog.message
                horizontalAlignment: Text.AlignLeft
            }
        }
        ScrollFade { flick: scroll }
        Column {
            id: buttons
            x: 56
            width: card.width - 112
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 48
            spacing: 20
            DialogButton {
                visible: root.dialog.upperVisible
                height: 104
                title: root.dialog.upperTitle
                onTapped: root.dialog.UpperTapped()
            }
            DialogButton {
                visible: root.dialog.lowerVisible
                height: 104
                filled: !root.dialog.upperVisible
                title: root.dialog.lowerTitle
                onTapped: root.dialog.LowerTapped()
            }
            AidFooter { text: root.dialog.aidText }
        }
        CloseButton {
            anchors.top: card.top
            anchors.right: card.right
            visible: root.dialog.closeVisible
            onTapped: root.dialog.CloseTapped()
        }
    }
}
