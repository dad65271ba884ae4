import QtQuick
import Tessera.Behaviour as B

B.TextBox {
    id: root
    width: 640
    height: 96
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
            font.pixelSize: 32
        }
    }
    MouseArea { anchors.fill: parent; onClicked: root.Click() }
}
