import QtQuick
import "../ui"

// The stored news, one card each, scrolled sideways; unread ones carry a dot.
Item {
    id: root
    property var host
    height: visible ? 236 : 0

    ListView {
        id: strip
        anchors.fill: parent
        anchors.bottomMargin: 24
        orientation: ListView.Horizontal
        spacing: 16
        leftMargin: 24
        rightMargin: 24
        clip: true
        model: root.host.news
        delegate: RoundedRect {
            required property var modelData
            required property int index
            width: 560
            height: strip.height
            radius: 20
            color: "#FFFFFF"
            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.description: modelData.text
            Accessible.onPressAction: root.host.NewsTap(index)
            Rectangle {
                visible: modelData.unread
                x: parent.width - 36; y: 20
                width: 16; height: 16; radius: 8
                color: "#FF4081"
            }
            Column {
                x: 28; y: 22
                width: parent.width - 72
                spacing: 8
                JaLabel {
                    width: parent.width
                    text: modelData.title
                    Accessible.ignored: true
                    font.pixelSize: 28
                    font.bold: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                JaLabel {
                    width: parent.width
                    text: modelData.text
                    Accessible.ignored: true
                    font.pixelSize: 24
                    color: "#757575"
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
            MouseArea { anchors.fill: parent; onClicked: root.host.NewsTap(index) }
        }
    }
}
