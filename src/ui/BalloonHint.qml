import QtQuick
import Tessera.Behaviour as B

// A hint balloon. Its tail points down at its target from the lower edge, or,
// with tailUp, up at it from the upper edge; tailX places it along the edge.
B.BalloonHint {
    id: root
    width: 520
    height: textHeight + paddingTop + paddingBottom
    visible: false
    textHeight: hint.contentHeight
    paddingTop: 20
    paddingBottom: 40
    transform: Translate { y: root.jumpOffset }
    // The part of the height the tail takes (included in paddingBottom).
    readonly property real tailRoom: 20

    Rectangle {
        id: body
        objectName: "balloonBody"
        y: root.tailUp ? root.tailRoom : 0
        width: parent.width
        height: parent.height - root.tailRoom
        radius: 16
        color: "#FF4081"
    }
    Rectangle {
        objectName: "balloonTail"
        width: 28; height: 28
        rotation: 45
        color: body.color
        x: Math.max(body.radius, Math.min(root.width - body.radius - width, root.tailX - width / 2))
        y: root.tailUp ? body.y - 12 : body.height - 16
    }
    JaLabel {
        id: hint
        x: 24
        y: body.y + root.paddingTop
        width: parent.width - 24 - 64
        text: root.text
        color: "#FFFFFF"
        font.pixelSize: 26
        font.bold: true
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: body.y + root.paddingTop
        text: "×"
        color: "#FFFFFF"
        font.pixelSize: 34
        Accessible.ignored: true
    }
    MouseArea {
        anchors.fill: body
        onClicked: root.TapClose()
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
        Accessible.onPressAction: root.TapClose()
    }
}
