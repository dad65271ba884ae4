import QtQuick
import Tessera.Behaviour as B

// Screen header: reload on the left, title in the middle, menu button on the
// right, a shadow under it. The network bar and the outage bar sit just above
// it: the safe-area layout moves the header down by their height while shown.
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
        id: reload
        objectName: "Reload"
        visible: root.reloadShown
        width: 112; height: 112
        anchors.left: parent.left
        Accessible.role: Accessible.Button
        Accessible.name: "更新"
        Accessible.onPressAction: root.ReloadTap()
        // A circular arrow.
        Rectangle {
            anchors.centerIn: parent
            width: 44; height: 44; radius: 22
            color: "transparent"
            border.color: "#FFFFFF"
            border.width: 5
        }
        Rectangle {
            x: 62; y: 30; width: 16; height: 16
            rotation: 45
            color: "#0074BE"
        }
        B.RoundedFill {
            x: 60; y: 28; width: 20; height: 20
            color: "#FFFFFF"
            points: [Qt.point(0, 4), Qt.point(18, 2), Qt.point(10, 18)]
        }
        MouseArea { anchors.fill: parent; onClicked: root.ReloadTap() }
    }
    Item {
        objectName: "Menu"
        visible: root.menuVisible
        width: 112; height: 112
        anchors.right: parent.right
        Accessible.role: Accessible.Button
        Accessible.name: "メニュー"
        Accessible.onPressAction: root.MenuTap()
        Column {
            anchors.centerIn: parent
            spacing: 10
            Repeater {
                model: 3
                Rectangle { width: 44; height: 5; radius: 2; color: "#FFFFFF" }
            }
        }
        MouseArea { anchors.fill: parent; onClicked: root.MenuTap() }
    }
    // Shown by the network check while no network is reachable.
    Rectangle {
        objectName: "CheckBar"
        y: -height
        width: parent.width
        height: 40
        visible: false
        color: "#424242"
        Accessible.role: Accessible.StaticText
        Accessible.name: barText.text
        Text {
            id: barText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            // Laid out only while the bar shows.
            text: parent.visible ? root.networkBarText : ""
            color: "#FFFFFF"
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 24
            font.bold: true
        }
    }
    // Shown while the outage mode is on.
    Rectangle {
        objectName: "InAccidentBar"
        y: -height
        width: parent.width
        height: 40
        visible: false
        color: "#E53935"
        Accessible.role: Accessible.StaticText
        Accessible.name: accidentText.text
        Text {
            id: accidentText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: parent.visible ? root.accidentBarText : ""
            color: "#FFFFFF"
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 24
            font.bold: true
        }
    }
}
