import QtQuick
import "../ui"

// Shown instead of cells when nothing is usable: why, and where to look.
Rectangle {
    id: root
    property var message
    width: 702
    height: column.height + 64
    radius: 20
    color: "#FFFFFF"

    Column {
        id: column
        x: 36
        y: 32
        width: parent.width - 72
        spacing: 18

        JaLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.message.lead
            font.pixelSize: 36
            font.bold: true
            color: "#005186"
        }
        Item { width: 1; height: 8 }
        JaLabel { width: parent.width; text: root.message.title0; font.pixelSize: 30; font.bold: true }
        JaLabel { width: parent.width; text: root.message.sentence0; font.pixelSize: 28 }
        JaLabel { width: parent.width; text: root.message.sentence1; font.pixelSize: 28 }
        LinkButton { visible: root.message.linksShown; title: root.message.link0Text; onClicked: root.message.LinkBtnOnTap0() }
        LinkButton { visible: root.message.linksShown; title: root.message.link1Text; onClicked: root.message.LinkBtnOnTap1() }
        Item { width: 1; height: 8 }
        JaLabel { width: parent.width; text: root.message.title1; font.pixelSize: 30; font.bold: true }
        JaLabel { width: parent.width; text: root.message.sentence2; font.pixelSize: 28 }
        LinkButton { visible: root.message.linksShown; title: root.message.link2Text; onClicked: root.message.LinkBtnOnTap2() }
    }

    Component.onCompleted: root.message.Appeared()

    component LinkButton: ButtonText2 {
        width: column.width
        height: 88
        titleColor: "#0074BE"
        backgroundColor: "#DAECF8"
        fontSize: 28
        hasUnderline: true
    }
}
