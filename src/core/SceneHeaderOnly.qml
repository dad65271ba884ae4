// The layout of a scene whose screen is not built yet: its header below the
// status bar, with the scene's title and a control back to the previous scene.
import QtQuick
import Tessera.Behaviour as C

C.HeaderOnlyScreen {
    id: screenRoot
    required property var panel
    required property var screen
    width: 750
    height: parent ? parent.height : 1624

    Rectangle {
        anchors.fill: parent
        color: "#E5E5E5"
    }
    // The status bar area above the header keeps the header's colour.
    Rectangle {
        width: parent.width
        height: header.y + header.height
        color: "#0074BE"
    }

    Item {
        id: header
        objectName: "header"
        y: screenRoot.headerTop
        width: parent.width
        height: 112

        Item {
            objectName: "headerBack"
            width: 112
            height: 112
            Accessible.role: Accessible.Button
            Accessible.name: "戻る"
            Accessible.onPressAction: screenRoot.Back()
            // A chevron pointing left.
            Repeater {
                model: [45, -45]
                Rectangle {
                    required property var modelData
                    x: 42
                    y: 54
                    width: 30
                    height: 5
                    radius: 2
                    color: "#FFFFFF"
                    rotation: modelData
                    transformOrigin: Item.Left
                }
            }
            MouseArea { anchors.fill: parent; onClicked: screenRoot.Back() }
        }

        Text {
            objectName: "headerTitle"
            anchors.centerIn: parent
            width: parent.width - 240
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 34
            font.bold: true
            text: screenRoot.panel ? screenRoot.panel.title : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
