import QtQuick
import "qrc:/qml/core/dialogs"
import "qrc:/qml/ui"

// An organiser's popup, the distribution prompt or a resale popup: the
// performance at the top, the message and its links scrolling below, the
// primary button at the foot (greyed until the text is read to its end when
// the organiser asks for that) and the close mark in the corner.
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
        readonly property real maxHeight: root.height - 160
        readonly property real footHeight: root.dialog.primaryVisible ? 104 + 64 : 40
        height: Math.min(header.height + body.height + footHeight + 1, maxHeight)
        y: (root.height - height) / 2
        radius: 28
        color: "#FFFFFF"
        border.color: "#CDCDCD"
        border.width: 1
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        Column {
            id: header
            x: 40
            width: card.width - 80
            topPadding: 40
            bottomPadding: 28
            spacing: 10
            JaLabel {
                // Room for the close mark at the right.
                width: parent.width - 72
                text: root.dialog.performanceName
                font.pixelSize: 30
                font.bold: true
            }
            JaLabel {
                width: parent.width
                text: root.dialog.dayText
                font.pixelSize: 24
                color: "#757575"
                visible: text.length > 0
            }
            JaLabel {
                width: parent.width
                text: root.dialog.timeText
                font.pixelSize: 24
                color: "#757575"
                visible: text.length > 0
            }
            JaLabel {
                width: parent.width
                text: root.dialog.placeName
                font.pixelSize: 24
                color: "#757575"
                visible: text.length > 0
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
            objectName: "popupBody"
            anchors.top: rule.bottom
            x: 40
            width: card.width - 80
            height: card.height - header.height - 1 - card.footHeight
            clip: true
            contentHeight: body.height
            boundsBehavior: Flickable.StopAtBounds
            function report() { root.dialog.ScrollChanged(contentHeight, contentY, height) }
            onContentYChanged: report()
            onContentHeightChanged: report()
            onHeightChanged: report()
            Component.onCompleted: report()

            Column {
                id: body
                width: scroll.width
                topPadding: 32
                bottomPadding: 32
                spacing: 24
                JaLabel {
                    width: parent.width
                    text: root.dialog.messageTitle
                    font.pixelSize: 30
                    font.bold: true
                    visible: text.length > 0
                }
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

        DialogButton {
            id: primary
            visible: root.dialog.primaryVisible
            enabled: root.dialog.primaryEnabled
            opacity: enabled ? 1.0 : 0.4
            x: 40
            width: card.width - 80
            anchors.bottom: card.bottom
            anchors.bottomMargin: 32
            title: root.dialog.primaryTitle
            onTapped: if (enabled) root.dialog.PrimaryTapped()
            Accessible.onPressAction: if (enabled) root.dialog.PrimaryTapped()
        }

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
