import QtQuick
import Tessera.Behaviour as B

// Screen header: title in the middle, menu button on the right, a shadow under it.
B.Header {
    id: root
    width: 750
    height: 112
    Rectangle {
        anchors.fill: parent
        color: "#0074BE"
        visible: root.backgroundVisible
    }
    Rectangle {
        anchors.top: parent.bottom
        width: parent.width
        height: 8
        visible: root.shadowVisible
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#33000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }
    }
    JaLabel {
        anchors.centerIn: parent
        width: parent.width - 240
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        visible: root.titleVisible
        text: root.title
        color: "#FFFFFF"
        font.pixelSize: 36
        font.bold: true
    }
    Item {
        visible: root.menuVisible
        width: 112; height: 112
        anchors.right: parent.right
        Column {
            anchors.centerIn: parent
            spacing: 10
            Repeater {
                model: 3
                Rectangle { width: 44; height: 5; radius: 2; color: "#FFFFFF" }
            }
        }
        MouseArea { anchors.fill: parent; onClicked: root.MenuTap() }
        Accessible.role: Accessible.Button
        Accessible.name: "メニュー"
        Accessible.onPressAction: root.MenuTap()
    }
}
