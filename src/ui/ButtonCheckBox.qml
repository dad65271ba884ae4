import QtQuick
import Tessera.Behaviour as B

// A check box with its label; the whole row toggles.
B.ButtonCheckBox {
    id: root
    width: 600
    height: 72
    titleFont.pixelSize: 28
    titleFont.family: "Noto Sans CJK JP"
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onPressAction: root.Tap()
    Accessible.onToggleAction: root.Tap()
    Rectangle {
        id: box
        width: 48; height: 48; radius: 8
        anchors.verticalCenter: parent.verticalCenter
        border.width: 3
        border.color: root.interactable ? "#0074BE" : "#CDCDCD"
        color: root.checked ? "#0074BE" : "#FFFFFF"
        Text { anchors.centerIn: parent; text: "✓"; color: "#FFFFFF"; font.pixelSize: 36; visible: root.checked }
    }
    JaLabel {
        anchors.left: box.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.titleWidth
        Accessible.ignored: true
        wrapMode: Text.NoWrap
        text: root.title
        font.pixelSize: root.titlePixelSize
        color: root.interactable ? "#171513" : "#CDCDCD"
    }
    MouseArea { anchors.fill: parent; onClicked: root.Tap() }
}
