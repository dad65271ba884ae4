import QtQuick
import "../ui"

// The ticket-face text of a seat: a title bar with an arrow that opens and
// closes the text; the list animates the opening.
Rectangle {
    id: root
    required property var cell
    width: 702
    height: bar.height + mask.height
    color: "#F5F5F5"
    radius: 16

    Item {
        id: bar
        width: parent.width
        height: 88
        JaLabel {
            x: 40
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            visible: root.cell.titleVisible
            text: root.cell.titleText
            color: "#005186"
            font.pixelSize: 28
            font.bold: true
            wrapMode: Text.NoWrap
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            text: "▼"
            color: "#005186"
            font.pixelSize: 28
            rotation: root.cell.arrowRotation
            Accessible.ignored: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.cell.Tap()
            Accessible.role: Accessible.Button
            Accessible.name: root.cell.titleText + (root.cell.isOpen ? "を閉じる" : "を開く")
            Accessible.onPressAction: root.cell.Tap()
        }
    }
    Item {
        id: mask
        y: bar.height
        width: parent.width
        height: root.cell.maskHeight
        clip: true
        JaLabel {
            id: info
            x: 40
            width: parent.width - 80
            visible: root.cell.infoVisible || mask.height > 0
            text: root.cell.infoText
            font.pixelSize: 26
            bottomPadding: 24
        }
    }
    Binding { target: root.cell; property: "infoTextHeight"; value: info.implicitHeight }
    Binding { target: root.cell; property: "maskWidth"; value: mask.width }
}
