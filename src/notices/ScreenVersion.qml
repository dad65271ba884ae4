import QtQuick
import "../core/dialogs"

// The plain version popup: version, aid and number with their labels.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    readonly property var values: root.dialog.text.split("\n")

    DimBackground {
        onTapped: root.dialog.BackgroundClose()
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
    }
    DialogCard {
        DialogTitle { title: root.dialog.title; Accessible.role: Accessible.Heading; Accessible.name: root.dialog.title }
        Repeater {
            model: ["バージョン", "AID", "電話番号"]
            Text {
                required property string modelData
                required property int index
                width: parent ? parent.width : 554
                textFormat: Text.PlainText
                text: modelData + (root.values[index] || "")
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 28
                color: "#212121"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        DialogButton {
            title: "ライセンス"
            filled: false
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: root.dialog.ShowLicense()
            onTapped: root.dialog.ShowLicense()
        }
        DialogButton {
            title: "OK"
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.onPressAction: root.dialog.OK()
            onTapped: root.dialog.OK()
        }
    }
}
