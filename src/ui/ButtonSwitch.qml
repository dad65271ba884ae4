import QtQuick
import Tessera.Behaviour as B

B.ButtonSwitch {
    id: root
    width: 104
    height: 60
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: !root.interactable ? "#E5E5E5" : (root.activeOn ? "#0074BE" : "#CDCDCD")
        Rectangle {
            width: parent.height - 8; height: width; radius: width / 2
            y: 4
            x: root.activeOn ? parent.width - width - 4 : 4
            color: "#FFFFFF"
        }
    }
    MouseArea { anchors.fill: parent; onClicked: root.Tap() }
}
