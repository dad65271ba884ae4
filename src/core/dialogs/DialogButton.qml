import QtQuick
import "qrc:/qml/ui"

// A dialog button: filled in the primary colour for the main action,
// outlined for the others. The title shrinks to fit rather than clip.
RoundedRect {
    id: root
    objectName: "dialogButton"
    property string title
    property bool filled: true
    signal tapped()

    width: parent ? parent.width : 554
    height: 104  // 44 px on a 320 px wide phone
    radius: 52
    color: filled ? (area.pressed ? "#005186" : "#0074BE")      // PrimaryDark / Primary
                  : (area.pressed ? "#DAECF8" : "#FFFFFF")      // PrimaryLight / White
    border.color: "#0074BE"
    border.width: filled ? 0 : 3
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.tapped()

    Text {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        text: root.title
        font.family: "Noto Sans CJK JP"
        font.pixelSize: 30
        font.bold: true
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 20
        elide: Text.ElideRight
        color: root.filled ? "#FFFFFF" : "#0074BE"
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
