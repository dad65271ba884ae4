import QtQuick
import Tessera.Behaviour as B

// Screen footer: the back button on the left, the next button on the right,
// and the build label of development builds above them.
B.Footer {
    id: root
    width: 750
    height: 136
    backTitleWidth: backMetrics.advanceWidth
    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }
    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: 8
        visible: root.shadowVisible
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#00000000" }
            GradientStop { position: 1.0; color: "#22000000" }
        }
    }
    TextMetrics {
        id: backMetrics
        font.family: "Noto Sans CJK JP"
        font.pixelSize: 30
        font.bold: true
        text: root.TitleBack
    }
    Row {
        objectName: "DebugVer"
        visible: root.debugVerVisible
        anchors.horizontalCenter: parent.horizontalCenter
        y: 2
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: (root.debugVerMarker.length > 0 ? root.debugVerMarker + " " : "") + root.debugVerText
        Text {
            visible: root.debugVerMarker.length > 0
            textFormat: Text.PlainText
            text: root.debugVerMarker
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 18
            color: "#0066FF"
        }
        Text {
            textFormat: Text.PlainText
            text: root.debugVerText
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 18
            color: "#757575"
        }
    }
    Rectangle {
        objectName: "BtnBack"
        visible: root.backVisible
        x: 24
        y: 28
        width: Math.min(root.backWidth, 340)
        height: 88
        radius: 44
        color: backArea.pressed ? "#DAECF8" : "#FFFFFF"
        border.color: "#0074BE"
        border.width: 3
        Accessible.role: Accessible.Button
        Accessible.name: root.TitleBack
        Accessible.onPressAction: root.BackTapped()
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.TitleBack
            font: backMetrics.font
            color: "#0074BE"
        }
        MouseArea { id: backArea; anchors.fill: parent; onClicked: root.BackTapped() }
    }
    Rectangle {
        objectName: "BtnNext"
        visible: root.nextVisible
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 28
        width: Math.max(240, nextText.implicitWidth + 96)
        height: 88
        radius: 44
        color: nextArea.pressed ? "#005186" : "#0074BE"
        Accessible.role: Accessible.Button
        Accessible.name: root.TitleNext
        Accessible.onPressAction: root.NextTapped()
        Text {
            id: nextText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.TitleNext
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 30
            font.bold: true
            color: "#FFFFFF"
        }
        MouseArea { id: nextArea; anchors.fill: parent; onClicked: root.NextTapped() }
    }
}
