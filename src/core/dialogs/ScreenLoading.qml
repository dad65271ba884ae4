import QtQuick

// The loading overlay: takes every touch while a request runs.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.4
        MouseArea { anchors.fill: parent; onClicked: root.dialog.DoNothing(); Accessible.ignored: true }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.max(260, Math.min(560, texts.implicitWidth + 96))
        height: spinner.height + (texts.visible ? texts.height + 40 : 0) + 112
        radius: 28
        color: "#FFFFFF"

        Item {
            id: spinner
            width: 96
            height: 96
            anchors.horizontalCenter: parent.horizontalCenter
            y: 56
            Repeater {
                model: 12
                Rectangle {
                    x: spinner.width / 2 - width / 2
                    y: 0
                    width: 8
                    height: 26
                    radius: 4
                    color: "#0074BE"
                    opacity: 0.15 + 0.85 * index / 11
                    transform: Rotation { origin.x: 4; origin.y: 48; angle: index * 30 }
                }
            }
            RotationAnimator on rotation {
                from: 0; to: 360; duration: 1000; loops: Animation.Infinite
            }
        }
        Column {
            id: texts
            anchors.top: spinner.bottom
            anchors.topMargin: 40
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(464, Math.max(msg.implicitWidth, notice.implicitWidth))
            spacing: 12
            visible: msg.text.length > 0
            DialogMessage { id: msg; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: root.dialog.message }
            DialogMessage {
                id: notice
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 24
                color: "#757575"
                text: root.dialog.notice
            }
        }
    }
}
