// The layout of a scene whose screen is not built yet: its header and title.
import QtQuick

Item {
    id: screenRoot
    required property var panel
    required property var screen
    width: 750
    height: parent ? parent.height : 1624

    Rectangle {
        anchors.fill: parent
        color: "#E5E5E5"
    }

    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: 112
        color: "#0074BE"

        Text {
            objectName: "headerTitle"
            anchors.centerIn: parent
            width: parent.width - 200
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
