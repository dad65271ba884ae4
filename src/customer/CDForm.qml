import QtQuick
import "../ui"

// A one-line text form of the customer-data steps: label with the required
// mark, the field with its placeholder, the in-focus mark and the caution frame.
Item {
    id: root
    property QtObject form
    width: parent ? parent.width : 670
    height: (labelText.visible ? labelText.height + 12 : 0) + 104

    JaLabel {
        id: labelText
        visible: root.form && root.form.label.length > 0
        text: root.form ? root.form.label : ""
        font.pixelSize: 26
        font.bold: true
        Accessible.ignored: true
    }
    CDRequiredMark {
        visible: labelText.visible && root.form && root.form.required
        anchors.left: labelText.right; anchors.leftMargin: 12
        anchors.verticalCenter: labelText.verticalCenter
        text: root.form ? root.form.requiredMark : ""
    }
    Rectangle {
        id: box
        anchors.bottom: parent.bottom
        width: parent.width
        height: 104
        radius: 12
        color: "#FFFFFF"
        border.width: root.form && (root.form.caution || root.form.inFocus) ? 4 : 2
        border.color: root.form && root.form.caution ? "#FF0000" : (root.form && root.form.inFocus ? "#0074BE" : "#CDCDCD")
        TextInput {
            id: field
            anchors.fill: parent
            anchors.margins: 24
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 32
            font.family: "Noto Sans CJK JP"
            clip: true
            text: root.form ? root.form.text : ""
            inputMethodHints: !root.form ? Qt.ImhNone
                : root.form.keyboardType === 1 ? Qt.ImhDigitsOnly
                : root.form.keyboardType === 2 ? Qt.ImhDialableCharactersOnly
                : root.form.keyboardType === 3 ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
            onActiveFocusChanged: if (root.form) { if (activeFocus) root.form.ShowKeyboard(); else root.form.KeyboardClosed() }
            onTextEdited: if (root.form) root.form.TextEdited(text)
            onAccepted: focus = false
            Accessible.role: Accessible.EditableText
            Accessible.name: root.form ? (root.form.label.length > 0 ? root.form.label : root.form.placeholder) : ""
            Accessible.description: root.form ? root.form.errorMessage : ""
            Connections {
                target: root.form
                function onTextWrittenBack(text) { if (field.text !== text) field.text = text }
                // Another control closed this form's keyboard (a picker opened).
                function onChanged() { if (field.activeFocus && !root.form.inFocus) field.focus = false }
            }
        }
        Text {
            anchors.fill: field
            verticalAlignment: Text.AlignVCenter
            visible: field.text.length === 0
            text: root.form ? root.form.placeholder : ""
            color: "#A0A0A0"
            font: field.font
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
