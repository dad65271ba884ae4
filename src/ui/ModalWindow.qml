import QtQuick

// A modal window of rows (version, debug): a header with its title, the rows
// in a scrolling list, a footer with the close button. It slides up from
// below and back down.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    Rectangle {
        id: sheet
        width: parent.width
        height: parent.height
        y: root.dialog.offset * root.height
        color: "#F5F5F5"
        // Touches on the sheet stay on it.
        MouseArea { anchors.fill: parent; onClicked: root.dialog.DoNothing(); Accessible.ignored: true }

        Rectangle {
            id: head
            width: parent.width
            height: 112 + root.dialog.topInset
            color: "#0074BE"
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                y: root.dialog.topInset + (112 - height) / 2
                textFormat: Text.PlainText
                text: root.dialog.title
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 36
                font.bold: true
                color: "#FFFFFF"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Flickable {
            anchors.top: head.bottom
            anchors.bottom: foot.top
            width: parent.width
            contentHeight: rows.height + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: rows
                y: 24
                width: parent.width
                Repeater {
                    model: root.dialog.rows
                    delegate: ModalRow { required property QtObject modelData; row: modelData; width: rows.width }
                }
            }
        }

        Rectangle {
            id: foot
            anchors.bottom: parent.bottom
            width: parent.width
            height: 136 + root.dialog.bottomInset
            color: "#FFFFFF"
            Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
            Rectangle {
                id: closeButton
                visible: root.dialog.footerNextVisible
                x: (parent.width - width) / 2
                y: 20
                width: 480
                height: 96
                radius: 48
                color: closeArea.pressed ? "#005186" : "#0074BE"
                Accessible.role: Accessible.Button
                Accessible.name: root.dialog.footerNextTitle
                Accessible.onPressAction: root.dialog.FooterNextTapped()
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.dialog.footerNextTitle
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 30
                    font.bold: true
                    color: "#FFFFFF"
                }
                MouseArea { id: closeArea; anchors.fill: parent; onClicked: root.dialog.FooterNextTapped() }
            }
        }
    }
}
