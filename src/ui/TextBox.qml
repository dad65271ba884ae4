import QtQuick
import Tessera.Behaviour as B

B.TextBox {
    id: root
    width: 640
    height: 96
    // What a screen reader calls the box (its caption); the value follows it.
    property string label
    Accessible.role: Accessible.ComboBox
    Accessible.name: root.label.length > 0 ? root.label + "、" + root.text : root.text
    Accessible.onPressAction: root.Click()
    Rectangle {
        anchors.fill: parent
        radius: 12
        border.width: 2
        border.color: "#CDCDCD"
        JaLabel {
            anchors.fill: parent
            anchors.margins: 24
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            text: root.text
            Accessible.ignored: true
            font.pixelSize: 32
        }
    }
    MouseArea { anchors.fill: parent; onClicked: root.Click() }
}
