import QtQuick

// The overlay layers above the scenes: the popup stack, then the modal window,
// the short message and the loading overlay. Laid out on the 750-unit canvas
// and scaled to the window; each overlay's template binds to its behaviour.
Item {
    id: root
    required property QtObject stack
    readonly property real canvasScale: width / 750
    anchors.fill: parent

    component Slot: Loader {
        required property QtObject overlay
        width: 750
        height: root.height / root.canvasScale
        scale: root.canvasScale
        transformOrigin: Item.TopLeft
        active: overlay !== null
        onOverlayChanged: if (overlay) setSource(overlay.templateUrl, { dialog: overlay })
        Component.onCompleted: if (overlay) setSource(overlay.templateUrl, { dialog: overlay })
    }

    Repeater {
        model: root.stack.overlays
        delegate: Slot {
            required property QtObject modelData
            overlay: modelData
            visible: modelData.visible
        }
    }
    Slot { overlay: root.stack.currentModalScreen }
    Slot { overlay: root.stack.currentShortMessageScreen }
    Slot { overlay: root.stack.currentLoadingScreen }
}
