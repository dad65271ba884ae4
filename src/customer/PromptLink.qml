import QtQuick
import "../ui"

// A link of a prompt: its caption underlined in the link colour; a tap opens
// the address (the prompt checks it is https).
Item {
    id: root
    objectName: "linkButton"
    property string caption
    property string url
    signal tapped()
    width: parent ? parent.width : 554
    height: Math.max(104, label.height + 24)
    Accessible.role: Accessible.Link
    Accessible.name: caption
    Accessible.onPressAction: root.tapped()
    JaLabel {
        id: label
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        text: root.caption
        color: "#0074BE"
        font.underline: true
        Accessible.ignored: true
    }
    MouseArea { anchors.fill: parent; onClicked: root.tapped(); Accessible.ignored: true }
}
