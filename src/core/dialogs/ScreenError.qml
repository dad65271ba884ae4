import QtQuick
import "qrc:/qml/ui"

// The error dialog: a warning mark, the title with its code, the message and OK.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        spacing: 28
        RoundedRect {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 88
            height: 88
            radius: 44
            color: "#E66A00"                         // PinoColors.Orange
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: "!"
                font.pixelSize: 56
                font.bold: true
                color: "#FFFFFF"
            }
        }
        DialogTitle { title: root.dialog.title; closeRoom: 0 }  // no close mark here
        DialogMessage { text: root.dialog.message.replace(/\n+$/, "") }
        DialogButton {
            visible: root.dialog.okVisible
            title: "OK"
            onTapped: root.dialog.OkTapped()
        }
        AidFooter { text: root.dialog.aidText }
    }
}
