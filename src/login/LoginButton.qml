import QtQuick

// A login button: filled for the main step, outlined for the others, grey
// while it may not be used yet. The title shrinks to fit rather than clip.
Rectangle {
    id: root
    property string title
    property bool filled: true
    property bool active: true
    property int fontSize: 32
    signal tapped()

    width: 560
    height: 104
    radius: height / 2
    // A step the holder cannot take yet is disabled for touch and screen readers alike.
    enabled: active
    color: !active ? "#E5E5E5"
         : filled ? (area.pressed ? "#005186" : "#0074BE")
         : (area.pressed ? "#DAECF8" : "#FFFFFF")
    border.color: active ? "#0074BE" : "#CDCDCD"
    border.width: filled ? 0 : 3

    Text {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: root.title
        font.family: "Noto Sans CJK JP"
        font.pixelSize: root.fontSize
        font.bold: true
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 18
        color: !root.active ? "#9E9E9E" : root.filled ? "#FFFFFF" : "#0074BE"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.tapped()
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: if (root.active) root.tapped()
}
