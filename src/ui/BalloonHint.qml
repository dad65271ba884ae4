import QtQuick
import Tessera.Behaviour as B

// A hint balloon pointing down at its target (the tail sits at the bottom left).
B.BalloonHint {
    id: root
    width: 520
    height: textHeight + paddingTop + paddingBottom
    visible: false
    textHeight: hint.contentHeight
    paddingTop: 20
    paddingBottom: 40
    transform: Translate { y: root.jumpOffset }

    Rectangle {
        id: body
        width: parent.width
        height: parent.height - 20
        radius: 16
        color: "#FF4081"
    }
    Rectangle {
        width: 28; height: 28
        rotation: 45
        color: body.color
        x: 48
        y: body.height - 16
    }
    JaLabel {
        id: hint
        x: 24
        y: root.paddingTop
        width: parent.width - 24 - 64
        text: root.text
        color: "#FFFFFF"
        font.pixelSize: 26
        font.bold: true
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: root.paddingTop
        text: "×"
        color: "#FFFFFF"
        font.pixelSize: 34
    }
    MouseArea {
        anchors.fill: body
        onClicked: root.TapClose()
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
        Accessible.onPressAction: root.TapClose()
    }
}
