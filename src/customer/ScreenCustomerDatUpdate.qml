import QtQuick
import "../core/dialogs"

// The update prompt: the stored customer data and three ways on (change the
// e-mail, change name and address, or keep them as they are).
PromptCard {
    id: root
    property QtObject dialog
    prompt: dialog
    Repeater {
        model: root.dialog.dataVisible ? root.dialog.dataRows : []
        delegate: CDInfoRow {
            required property var modelData
            label: modelData.label
            value: modelData.value
        }
    }
    buttons: [
        DialogButton { title: root.dialog.buttonTitles[0]; filled: false; onTapped: root.dialog.EmailTapped() },
        DialogButton { title: root.dialog.buttonTitles[1]; filled: false; onTapped: root.dialog.InputTapped() },
        DialogButton { title: root.dialog.buttonTitles[2]; onTapped: root.dialog.NoChangeTapped() }
    ]
}
