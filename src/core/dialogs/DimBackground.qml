import QtQuick

// The dimmed backdrop of every dialog. It takes every touch so nothing reaches
// the scene below; a tap goes to the dialog, which decides whether it closes.
Rectangle {
    id: root
    signal tapped()
    anchors.fill: parent
    color: "#000000"
    opacity: 0.5

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
        // A backdrop, not a control: screen readers close a dialog by its buttons.
        Accessible.ignored: true
    }
}
