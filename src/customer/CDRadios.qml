import QtQuick
import "../ui"

// One-of-several check buttons of the customer-data steps (the holder's sex).
Column {
    id: root
    property QtObject radios
    width: parent ? parent.width : 670
    spacing: 12
    Item {
        width: parent.width
        height: labelText.height
        JaLabel {
            id: labelText
            text: root.radios ? root.radios.label : ""
            font.pixelSize: 26
            font.bold: true
            Accessible.ignored: true
        }
        CDRequiredMark {
            visible: root.radios && root.radios.required
            anchors.left: labelText.right; anchors.leftMargin: 12
            anchors.verticalCenter: labelText.verticalCenter
            text: root.radios ? root.radios.requiredMark : ""
        }
    }
    Row {
        spacing: 16
        Repeater {
            model: root.radios ? root.radios.titles : []
            delegate: Rectangle {
                required property int index
                required property string modelData
                width: (root.width - 32) / 3
                height: 104
                radius: 12
                readonly property bool chosen: root.radios && root.radios.selected === index
                color: chosen ? "#E5F1F9" : "#FFFFFF"
                border.width: root.radios && root.radios.caution ? 4 : 2
                border.color: root.radios && root.radios.caution ? "#FF0000" : (chosen ? "#0074BE" : "#CDCDCD")
                Text {
                    anchors.centerIn: parent
                    text: (parent.chosen ? "● " : "○ ") + parent.modelData
                    font.pixelSize: 28
                    font.family: "Noto Sans CJK JP"
                    color: "#171513"
                    Accessible.ignored: true
                }
                TapHandler { onTapped: root.radios.OnTapped(parent.index) }
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: chosen
                Accessible.onPressAction: root.radios.OnTapped(index)
            }
        }
    }
}
