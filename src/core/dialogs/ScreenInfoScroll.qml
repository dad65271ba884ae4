import QtQuick

// A long text (licences, ticket terms) in a tall scrolling card.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    Rectangle {
        id: card
        objectName: "dialogCard"
        x: 40
        y: 120
        width: root.width - 80
        height: root.height - 240
        radius: 28
        color: "#FFFFFF"
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        DialogTitle {
            id: header
            x: 96; y: 40
            width: card.width - 192
            title: root.dialog.title
        }
        Rectangle {
            id: rule
            anchors.top: header.bottom
            anchors.topMargin: 28
            width: card.width
            height: 1
            color: "#CDCDCD"
        }
        Flickable {
            id: scroll
            anchors.top: rule.bottom
            anchors.bottom: card.bottom
            anchors.bottomMargin: 28
            x: 48
            width: card.width - 96
            clip: true
            contentHeight: body.height + 56
            boundsBehavior: Flickable.StopAtBounds
            DialogMessage {
                id: body
                y: 28
                width: scroll.width
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 26
                lineHeight: 1.3
                text: root.dialog.body
            }
        }
        ScrollFade { flick: scroll }
        CloseButton {
            anchors.top: card.top
            anchors.topMargin: 8
            anchors.right: card.right
            onTapped: root.dialog.CloseTapped()
        }
    }
}
