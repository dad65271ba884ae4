import QtQuick
import Tessera.Behaviour as B

// Text button: rounded background, centred title, optional underline and icon,
// and the tap ripple clipped to the background.
B.ButtonText2 {
    id: root
    width: 480
    height: 96
    titleColor: "#FFFFFF"
    backgroundColor: "#0074BE"
    property int fontSize: 32
    property bool bold: true
    property bool hasUnderline: false
    property alias label: title
    property real radius: 16
    property string iconText: ""
    Accessible.role: Accessible.Button
    Accessible.name: root.title.length > 0 ? root.title : root.iconText
    Accessible.onPressAction: root.Release(width / 2, height / 2)

    RoundedRect {
        id: bg
        anchors.fill: parent
        radius: root.radius
        color: root.backgroundColor
        clip: true
        Rectangle {
            width: 64; height: 64; radius: 32
            color: "#000000"
            x: root.ripple.x - 32
            y: root.ripple.y - 32
            opacity: root.ripple.alpha
            scale: root.ripple.scale
        }
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        JaLabel {
            id: icon
            visible: root.iconText.length > 0
            text: root.iconText
            Accessible.ignored: true
            color: root.titleColor
            font.pixelSize: root.fontSize
            wrapMode: Text.NoWrap
        }
        JaLabel {
            id: title
            text: root.title
            Accessible.ignored: true
            color: root.titleColor
            font.pixelSize: root.fontSize
            font.bold: root.bold
            wrapMode: Text.NoWrap
            Rectangle {
                visible: root.hasUnderline && root.underlineVisible
                width: title.contentWidth
                height: 2
                color: root.titleColor
                anchors.top: parent.bottom
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => root.Release(mouse.x, mouse.y)
    }
}
