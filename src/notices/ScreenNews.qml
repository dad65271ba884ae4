import QtQuick
import "qrc:/qml/core/dialogs"
import "qrc:/qml/ui"

// A news item: its title at the top, the text and its links scrolling below,
// the close mark in the corner.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    opacity: root.dialog.opacity
    // While it fades out, taps reach what lies below.
    enabled: !root.dialog.closing

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    RoundedRect {
        id: card
        objectName: "dialogCard"
        x: 32
        width: root.width - 64
        height: Math.min(header.height + 1 + body.height + 40, root.height - 160)
        y: (root.height - height) / 2
        radius: 28
        color: "#FFFFFF"
        border.color: "#CDCDCD"
        border.width: 1
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        Item {
            id: header
            width: card.width
            height: title.height + 44 + 36
            JaLabel {
                id: title
                x: 40
                y: 44
                width: card.width - 80 - 72
                text: root.dialog.title
                font.pixelSize: 30
                font.bold: true
            }
        }
        Rectangle {
            id: rule
            anchors.top: header.bottom
            width: card.width
            height: 1
            color: "#CDCDCD"
        }
        Flickable {
            id: scroll
            anchors.top: rule.bottom
            anchors.bottom: card.bottom
            anchors.bottomMargin: 40
            x: 40
            width: card.width - 80
            clip: true
            contentHeight: body.height
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: body
                width: scroll.width
                topPadding: 32
                spacing: 24
                JaLabel {
                    width: parent.width
                    text: root.dialog.message
                    font.pixelSize: 26
                    lineHeight: 1.35
                    visible: text.length > 0
                }
                Item {
                    width: 1
                    height: 8
                    visible: root.dialog.links.length > 0
                }
                Repeater {
                    model: root.dialog.links
                    NewsLinkItem {
                        required property var modelData
                        required property int index
                        width: body.width
                        title: modelData.title
                        onTapped: root.dialog.LinkTapped(index)
                    }
                }
            }
        }
        ScrollFade { flick: scroll }

        CloseButton {
            anchors.top: card.top
            anchors.topMargin: 8
            anchors.right: card.right
            anchors.rightMargin: 8
            visible: root.dialog.closeVisible
            onTapped: root.dialog.CloseTapped()
        }
    }
}
