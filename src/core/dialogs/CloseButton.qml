import QtQuick

// The round close mark in a card's top-right corner.
Item {
    id: root
    objectName: "closeButton"
    signal tapped()
    width: 88
    height: 88
    Accessible.role: Accessible.Button
    Accessible.name: "閉じる"
    Accessible.onPressAction: root.tapped()

    Rectangle {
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
