import QtQuick
import Tessera.Behaviour as B

B.ButtonInputField {
    id: root
    width: 640
    height: 96
    property alias input: field
    // What a screen reader calls the field (its visible caption or placeholder).
    property string label
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "#FFFFFF"
        border.width: root.cautionFrameActive ? 4 : 2
        border.color: root.cautionFrameActive ? "#FF0000" : "#CDCDCD"
        clip: true
        Rectangle {
            width: 64; height: 64; radius: 32
            color: "#000000"
            x: root.ripple.x - 32
            y: root.ripple.y - 32
            opacity: root.ripple.alpha
            scale: root.ripple.scale
        }
        TextInput {
            id: field
            anchors.fill: parent
            anchors.margins: 24
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 32
            font.family: "Noto Sans CJK JP"
            text: root.text
            onTextEdited: root.text = text
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
        }
    }
    TapHandler { onTapped: (point) => root.Release(point.position.x, point.position.y) }
}
