import QtQuick
import Tessera.Behaviour as B

// Put it over the top edge of a scroll view and set flickable.
B.ScrollAndShowShadow {
    id: root
    height: 12
    Rectangle {
        anchors.fill: parent
        visible: root.shadowVisible
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#33000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }
    }
}
