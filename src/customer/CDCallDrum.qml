import QtQuick
import "../ui"

// A picker button of the customer-data steps: the chosen text or the
// placeholder, with the caution frame; a tap opens the list picker.
Item {
    id: root
    property QtObject picker
    property bool showLabel: true
    width: 200
    height: (labelText.visible ? labelText.height + 12 : 0) + 104

    JaLabel {
        id: labelText
        visible: root.showLabel && root.picker && root.picker.label.length > 0
        text: root.picker ? root.picker.label : ""
        font.pixelSize: 26
        font.bold: true
        Accessible.ignored: true
    }
    CDRequiredMark {
        visible: labelText.visible && root.picker.required
        anchors.left: labelText.right; anchors.leftMargin: 12
        anchors.verticalCenter: labelText.verticalCenter
        text: root.picker ? root.picker.requiredMark : ""
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 104
        radius: 12
        color: "#FFFFFF"
        border.width: root.picker && (root.picker.caution || root.picker.inFocus) ? 4 : 2
        border.color: root.picker && root.picker.caution ? "#FF0000" : (root.picker && root.picker.inFocus ? "#0074BE" : "#CDCDCD")
        Text {
            anchors.fill: parent
            anchors.leftMargin: 20; anchors.rightMargin: 44
            verticalAlignment: Text.AlignVCenter
            text: root.picker && root.picker.text.length > 0 ? root.picker.text : (root.picker ? root.picker.placeholder : "")
            color: root.picker && root.picker.text.length > 0 ? "#171513" : "#A0A0A0"
            font.pixelSize: 30
            font.family: "Noto Sans CJK JP"
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Text {
            anchors.right: parent.right; anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "▼"; color: "#707070"; font.pixelSize: 22
            Accessible.ignored: true
        }
        TapHandler { onTapped: if (root.picker) root.picker.OnTapped() }
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.picker ? (root.picker.label.length > 0 ? root.picker.label : root.picker.placeholder) : ""
        Accessible.description: root.picker ? root.picker.text : ""
        Accessible.onPressAction: if (root.picker) root.picker.OnTapped()
    }
}
