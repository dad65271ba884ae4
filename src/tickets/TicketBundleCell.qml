import QtQuick
import "../ui"

// The bundle part of a seat (goods or a drink exchanged apart from entry):
// its type and name, the exchange time, and the used or expired mark.
Rectangle {
    id: root
    required property var cell
    width: 702
    height: Math.max(content.height + 40, 112)
    radius: 16
    color: root.cell.backgroundColor
    Accessible.ignored: true

    Rectangle {
        visible: root.cell.tagVisible
        x: 12
        y: 16
        width: 12
        height: parent.height - 32
        radius: 6
        color: root.cell.tagColor
    }
    Column {
        id: content
        x: 40
        y: 20
        width: parent.width - 40 - 200
        spacing: 4
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            text: root.cell.typeText
            color: root.cell.textColor
            font.pixelSize: 26
            font.bold: true
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: text !== ""
            text: root.cell.nameText
            color: root.cell.textColor
            font.pixelSize: 30
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.completionVisible
            text: root.cell.completionText
            color: root.cell.textColor
            font.pixelSize: 26
            font.bold: true
        }
    }
    Rectangle {
        visible: root.cell.usedIconVisible || root.cell.expiredIconVisible
        anchors.right: parent.right
        anchors.rightMargin: root.cell.selectable ? 120 : 28
        anchors.verticalCenter: parent.verticalCenter
        width: markLabel.implicitWidth + 28
        height: 48
        radius: 8
        color: "transparent"
        border.color: root.cell.usedIconVisible ? "#108556" : "#757575"
        border.width: 3
        JaLabel {
            Accessible.ignored: true
            id: markLabel
            anchors.centerIn: parent
            text: root.cell.usedIconVisible ? "引換済" : "期限切れ"
            color: root.cell.usedIconVisible ? "#108556" : "#757575"
            font.pixelSize: 26
            font.bold: true
            wrapMode: Text.NoWrap
        }
    }
    Rectangle {
        visible: root.cell.selectable && root.cell.checkBoxVisible
        anchors.right: parent.right
        anchors.rightMargin: 32
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 64
        radius: 32
        color: root.cell.checkVisible ? "#FFFFFF" : "transparent"
        border.color: root.cell.selected ? "#FFFFFF" : "#CDCDCD"
        border.width: 4
        Text {
            anchors.centerIn: parent
            visible: root.cell.checkVisible
            text: "✓"
            color: "#108556"
            font.pixelSize: 40
            font.bold: true
            Accessible.ignored: true
        }
    }
    Item {
        anchors.fill: parent
        enabled: root.cell.selectable && !root.cell.disabled
        // A tap, not the end of a drag (a page drag or a scroll starting here).
        TapHandler { onTapped: root.cell.Tap() }
        Accessible.role: Accessible.CheckBox
        Accessible.name: root.cell.accessibleName
        Accessible.checkable: true
        Accessible.checked: root.cell.selected
        Accessible.ignored: !root.cell.selectable
        Accessible.onPressAction: root.cell.Tap()
    }
}
