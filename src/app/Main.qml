// The application window: a phone-sized surface whose content is laid out in
// 750 layout units across and scaled to the window, with the scene layer and
// the overlay layers above it, bottom to top.
import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 390
    height: 844
    visible: true
    color: "#FFFFFF"
    title: "Tessera"

    Item {
        id: canvas
        objectName: "canvas"
        width: 750
        height: root.height * 750 / root.width
        scale: root.width / 750
        transformOrigin: Item.TopLeft

        Item { objectName: "SceneParent"; anchors.fill: parent; clip: true }
        Item { objectName: "ModalLayer"; anchors.fill: parent }
        Item { objectName: "LoadingLayer"; anchors.fill: parent }
        Item { objectName: "MenuLayer"; anchors.fill: parent }
        Item { objectName: "PopupLayer"; anchors.fill: parent }
        Item { objectName: "ShortMessageLayer"; anchors.fill: parent }
        Item { objectName: "LogLayer"; anchors.fill: parent }
        MouseArea {
            // The interaction veil swallows every touch while shown.
            objectName: "noInteractVeil"
            anchors.fill: parent
            visible: false
            preventStealing: true
            Accessible.ignored: true
        }
    }
}
