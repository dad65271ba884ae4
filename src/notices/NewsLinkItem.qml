import QtQuick
import "qrc:/qml/ui"

// A link of a news item or a popup: an outlined row with the link's title
// and an arrow; the whole row is the button.
RoundedRect {
    id: root
    objectName: "NewsLink"
    property string title
    signal tapped()
    // At least 44 px high on a 320 px wide phone.
    height: Math.max(104, label.implicitHeight + 40)
    radius: 16
    color: area.pressed ? "#DAECF8" : "#FFFFFF"
    border.color: "#0074BE"
    border.width: 2
    Accessible.role: Accessible.Link
    Accessible.name: root.title
    Accessible.onPressAction: root.tapped()

    JaLabel {
        id: label
        x: 28
        width: root.width - 28 - 64
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font.pixelSize: 26
        font.bold: true
        color: "#0074BE"
        Accessible.ignored: true
    }
    Text {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: "›"
        font.pixelSize: 44
        color: "#0074BE"
        Accessible.ignored: true
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
