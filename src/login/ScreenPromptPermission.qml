import QtQuick
import "../core/dialogs"

// Why the phone-number permission is needed, with the way to the settings page.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        DialogTitle { title: root.dialog.title; closeRoom: root.dialog.closeVisible ? 40 : 0 }
        DialogMessage { text: root.dialog.message0 }
        DialogMessage { text: root.dialog.message1 }
        DialogButton {
            title: root.dialog.primaryTitle
            onTapped: root.dialog.PrimaryButtonExe()
        }
        Item {
            objectName: "LinkButton"
            width: parent.width
            height: 104
            Text {
                objectName: "LinkBtnTextRT"
                anchors.centerIn: parent
                text: root.dialog.linkTitle + "  ›"
                textFormat: Text.PlainText
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 30
                font.underline: true
                color: "#0074BE"
            }
            MouseArea { anchors.fill: parent; onClicked: root.dialog.LinkButtonExe() }
            Accessible.role: Accessible.Link
            Accessible.name: root.dialog.linkTitle
            Accessible.onPressAction: root.dialog.LinkButtonExe()
        }
        AidFooter { text: root.dialog.aidText }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        onTapped: root.dialog.CloseButtonExe()
    }
}
