import QtQuick
import "../ui"

// Shown instead of cells when nothing is usable: why, and where to look.
RoundedRect {
    id: root
    required property var cell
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
            text: root.cell.lead
            font.pixelSize: 36
            font.bold: true
            color: "#005186"
        }
        Item { width: 1; height: 8 }
        JaLabel { width: parent.width; text: root.cell.title0; font.pixelSize: 30; font.bold: true }
        JaLabel { width: parent.width; text: root.cell.sentence0; font.pixelSize: 28 }
        JaLabel { width: parent.width; text: root.cell.sentence1; font.pixelSize: 28 }
        LinkButton { visible: root.cell.linksShown; title: root.cell.link0Text; onClicked: root.cell.LinkBtnOnTap0() }
        LinkButton { visible: root.cell.linksShown; title: root.cell.link1Text; onClicked: root.cell.LinkBtnOnTap1() }
        Item { width: 1; height: 8 }
        JaLabel { width: parent.width; text: root.cell.title1; font.pixelSize: 30; font.bold: true }
        JaLabel { width: parent.width; text: root.cell.sentence2; font.pixelSize: 28 }
        LinkButton { visible: root.cell.linksShown; title: root.cell.link2Text; onClicked: root.cell.LinkBtnOnTap2() }
    }

    Component.onCompleted: root.cell.Appeared()

    component LinkButton: ButtonText2 {
        width: column.width
        height: 104  // 44 px on a 320 px wide phone
        titleColor: "#0074BE"
        backgroundColor: "#DAECF8"
        fontSize: 28
        hasUnderline: true
        Accessible.role: Accessible.Link
    }
}
