import QtQuick
import "qrc:/qml/ui"

// The round close mark in a card's top-right corner.
Item {
    id: root
    objectName: "closeButton"
    signal tapped()
    // The target is 44 px square on a 320 px wide phone; the mark inside is smaller.
    width: 104
    height: 104
    Accessible.role: Accessible.Button
    Accessible.name: "閉じる"
    Accessible.onPressAction: root.tapped()

    RoundedRect {
        anchors.centerIn: parent
        width: 56
        height: 56
        radius: 28
        color: area.pressed ? "#CDCDCD" : "#E5E5E5"   // Divide / Background
        Repeater {
            model: [45, -45]
            Rectangle {
                anchors.centerIn: parent
                width: 26
                height: 4
                radius: 2
                rotation: modelData
                color: "#757575"                      // TextSecondary
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
