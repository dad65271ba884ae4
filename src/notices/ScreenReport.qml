import QtQuick
import "../core/dialogs"
import "../ui"

// The error report dialog: title, message, the FAQ link, the standing choice
// (asking mode only) and its buttons.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        DialogTitle { title: root.dialog.title; Accessible.role: Accessible.Heading; Accessible.name: root.dialog.title }
        DialogMessage { text: root.dialog.message }
        // The FAQ link row.
        Item {
            width: parent.width
            height: 104
            visible: root.dialog.LinkOn0
            Accessible.role: Accessible.Link
            Accessible.name: root.dialog.linkTitle
            Accessible.onPressAction: root.dialog.LinkTapped()
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.dialog.linkTitle
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 28
                font.underline: true
                color: "#0074BE"
            }
            MouseArea { anchors.fill: parent; onClicked: root.dialog.LinkTapped() }
        }
        // The standing choice: send later reports without asking.
        Item {
            width: parent.width
            height: 104
            visible: root.dialog.checkVisible
            Accessible.role: Accessible.CheckBox
            Accessible.name: root.dialog.checkTitle
            Accessible.checkable: true
            Accessible.checked: root.dialog.CheckOn0
            Accessible.onPressAction: root.dialog.ToggleCheckBtns()
            Accessible.onToggleAction: root.dialog.ToggleCheckBtns()
            Row {
                anchors.centerIn: parent
                spacing: 16
                Rectangle {
                    width: 44; height: 44; radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: root.dialog.CheckOn0 ? "#0074BE" : "#FFFFFF"
                    border.color: root.dialog.CheckOn0 ? "#0074BE" : "#9E9E9E"
                    border.width: 3
                    Text {
                        anchors.centerIn: parent
                        visible: root.dialog.CheckOn0
                        text: "✓"
                        color: "#FFFFFF"
                        font.pixelSize: 32
                        font.bold: true
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.dialog.checkTitle
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 28
                    color: "#212121"
                }
            }
            MouseArea { anchors.fill: parent; onClicked: root.dialog.ToggleCheckBtns() }
        }
        DialogButton {
            visible: root.dialog.primaryVisible
            title: root.dialog.primaryTitle
            opacity: root.dialog.primaryActive ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: root.dialog.PrimaryTapped()
            onTapped: root.dialog.PrimaryTapped()
        }
        DialogButton {
            visible: root.dialog.declineVisible
            filled: false
            title: root.dialog.declineTitle
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: root.dialog.DeclineTapped()
            onTapped: root.dialog.DeclineTapped()
        }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
        Accessible.onPressAction: root.dialog.CloseTapped()
        onTapped: root.dialog.CloseTapped()
    }
}
