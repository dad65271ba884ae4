import QtQuick

// A soft fade at the foot of a scrolling text while more of it lies below.
Rectangle {
    required property Flickable flick
    anchors.left: flick.left
    anchors.right: flick.right
    anchors.bottom: flick.bottom
    height: 72
    visible: flick.contentHeight > flick.height && !flick.atYEnd
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#00FFFFFF" }
        GradientStop { position: 1.0; color: "#FFFFFFFF" }
    }
}
