import QtQuick
import "../core/dialogs"

// The customer-data agreement: the terms with their links, the agreeing
// check and the button that opens the customer-data steps.
PromptCard {
    id: root
    property QtObject dialog
    prompt: dialog
    DialogMessage { text: root.dialog.message; horizontalAlignment: Text.AlignLeft }
    PromptLink {
        caption: root.dialog.links[0].caption
        onTapped: root.dialog.OpenLink(root.dialog.links[0].url)
    }
    DialogMessage { text: root.dialog.protectionText; horizontalAlignment: Text.AlignLeft }
    DialogMessage { text: root.dialog.personalText; horizontalAlignment: Text.AlignLeft }
    Repeater {
        model: [1, 2, 3]
        delegate: PromptLink {
            required property int modelData
            caption: root.dialog.links[modelData].caption
            onTapped: root.dialog.OpenLink(root.dialog.links[modelData].url)
        }
    }
    buttons: [
        Rectangle {
            id: check
            width: parent.width
            height: 104
            radius: 12
            color: root.dialog.agreed ? "#E5F1F9" : "#FFFFFF"
            border.color: root.dialog.agreed ? "#0074BE" : "#CDCDCD"
            border.width: 2
            Accessible.role: Accessible.CheckBox
            Accessible.name: root.dialog.agreeTitle
            Accessible.checkable: true
            Accessible.checked: root.dialog.agreed
            Accessible.onToggleAction: root.dialog.SetAgreed(!root.dialog.agreed)
            Accessible.onPressAction: root.dialog.SetAgreed(!root.dialog.agreed)
            Text {
                anchors.fill: parent
                anchors.leftMargin: 24
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: (root.dialog.agreed ? "☑ " : "☐ ") + root.dialog.agreeTitle
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 28
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 18
                color: "#171513"
                Accessible.ignored: true
            }
            MouseArea { anchors.fill: parent; onClicked: root.dialog.SetAgreed(!root.dialog.agreed); Accessible.ignored: true }
        },
        DialogButton {
            title: root.dialog.primaryTitle
            opacity: root.dialog.agreed ? 1 : 0.4
            Accessible.description: root.dialog.agreed ? "" : "無効"
            onTapped: root.dialog.PrimaryTapped()
        }
    ]
}
