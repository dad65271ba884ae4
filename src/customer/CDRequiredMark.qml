import QtQuick

// The "required" mark beside a form's label.
Rectangle {
    property string text
    width: 64; height: 34; radius: 6
    color: "#D0021B"
    Accessible.ignored: true
    Text {
        anchors.centerIn: parent
        text: parent.text
        color: "#FFFFFF"
        font.pixelSize: 20
        font.family: "Noto Sans CJK JP"
        Accessible.ignored: true
    }
}
