import QtQuick
import "../core/dialogs"

// Before the contact form: what to read first, with its links, and the
// button that goes on to the form.
PromptCard {
    id: root
    property QtObject dialog
    prompt: dialog
    Repeater {
        model: root.dialog.blocks
        delegate: Loader {
            required property var modelData
            width: parent ? parent.width : 554
            sourceComponent: modelData.url !== undefined ? linkBlock : textBlock
            Component {
                id: textBlock
                DialogMessage { text: modelData.text; horizontalAlignment: Text.AlignLeft }
            }
            Component {
                id: linkBlock
                PromptLink { caption: modelData.caption; onTapped: root.dialog.OpenLink(modelData.url) }
            }
        }
    }
    buttons: [
        DialogButton { title: root.dialog.primaryTitle; onTapped: root.dialog.PrimaryTapped() }
    ]
}
