import QtQuick

// The on-screen debug log of development builds: every debug line of this
// run over the lower half of the screen. Touches pass through the text; the
// two buttons clear it and hide it.
Item {
    id: root
    required property QtObject log
    anchors.fill: parent
    visible: root.log.shown

    Rectangle {
        id: panel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 160
        height: parent.height * 0.4
        color: "#CC000000"
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 16
            anchors.topMargin: 104
            contentHeight: logText.height
            contentY: Math.max(0, contentHeight - height)
            clip: true
            interactive: false
            Text {
                id: logText
                width: flick.width
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                text: root.log.staticLog
                color: "#7CFC00"
                font.family: "monospace"
                font.pixelSize: 20
                Accessible.role: Accessible.StaticText
                Accessible.name: "デバッグログ"
            }
        }
        Row {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            spacing: 12
            Repeater {
                model: [["ログをクリア", 0], ["ログを閉じる", 1]]
                Rectangle {
                    required property var modelData
                    width: 180; height: 88; radius: 8
                    color: "#555555"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData[0]
                    Accessible.onPressAction: modelData[1] === 0 ? root.log.Clear() : root.log.Hide()
                    Text {
                        anchors.centerIn: parent
                        text: parent.modelData[0]
                        color: "#FFFFFF"
                        font.family: "Noto Sans CJK JP"
                        font.pixelSize: 24
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: parent.modelData[1] === 0 ? root.log.Clear() : root.log.Hide()
                    }
                }
            }
        }
    }
}
