import QtQuick
import Tessera.Behaviour as B

B.ButtonSwitch {
    id: root
    width: 104
    height: 60
    // What a screen reader calls the switch (the caption beside it).
    property string label
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.label
    Accessible.checkable: true
    Accessible.checked: root.activeOn
    Accessible.onPressAction: root.Tap()
    Accessible.onToggleAction: root.Tap()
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
