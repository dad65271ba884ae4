import QtQuick
import Tessera.Behaviour as B

// Two styles of one button; the title keeps at most 480 units and shrinks to fit.
B.ButtonWithText {
    id: root
    width: 560
    height: 100
    activeButton: activeBtn
    titleFont.pixelSize: 32
    titleFont.family: "Noto Sans CJK JP"
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: if (root.interactable) root.Tap()

    ButtonText2 {
        id: activeBtn
        anchors.fill: parent
        visible: root.interactable
        onClicked: root.Tap()
        Accessible.ignored: true  // this button carries the name
    }
    RoundedRect {
        anchors.fill: parent
        visible: !root.interactable
        radius: 16
        color: "#E5E5E5"
    }
    JaLabel {
        anchors.centerIn: parent
        width: root.titleWidth
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.NoWrap
        text: root.title
        Accessible.ignored: true
        font.pixelSize: root.titlePixelSize
        font.bold: true
        color: root.interactable ? activeBtn.titleColor : "#CDCDCD"
        Rectangle {
            width: root.titleWidth
            height: 2
            y: parent.height + root.underlineOffsetY
            color: parent.color
            visible: false
        }
    }
}
