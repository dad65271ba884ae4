import QtQuick

// One row of the menu: its title and a chevron; the whole row is the button.
Rectangle {
    id: row
    property string title
    property bool back: false
    signal tapped()
    width: parent ? parent.width : 560
    height: 104
    color: area.pressed ? "#DAECF8" : "#FFFFFF"
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.tapped()
    Text {
        anchors.left: parent.left
        anchors.leftMargin: row.back ? 72 : 40
        anchors.right: parent.right
        anchors.rightMargin: row.back ? 40 : 72
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: row.title
        elide: Text.ElideRight
        font.family: "Noto Sans CJK JP"
        font.pixelSize: 30
        color: "#212121"
    }
    // Chevron: "›" on items, "‹" on the way back.
    Rectangle {
        width: 18; height: 18
        rotation: 45
        color: "transparent"
        border.color: "#9E9E9E"
        border.width: 0
        anchors.verticalCenter: parent.verticalCenter
        x: row.back ? 36 : parent.width - 52
        Rectangle { width: 18; height: 4; color: "#9E9E9E"; y: row.back ? 14 : 0 }
        Rectangle { width: 4; height: 18; color: "#9E9E9E"; x: row.back ? 0 : 14 }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        x: 24
        width: parent.width - 48
        height: 1
        color: "#E0E0E0"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
