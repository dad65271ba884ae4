import QtQuick
import "../ui"

// One seat: share badge and row number, seat type, gate and seat in large
// type, holder, price and entry time. The entry screen's variant carries a
// check box and reacts to taps; the row reads it out as one item.
Rectangle {
    id: root
    required property var cell
    // Only the entry screen's cells carry a check mark.
    readonly property bool checked: root.cell.selectable && root.cell.checkVisible === true
    width: 702
    height: Math.max(content.height + 48, 160)
    radius: 16
    color: root.cell.backgroundColor
    // A greyed seat keeps its outline on the grey screen.
    border.color: "#CDCDCD"
    border.width: root.cell.disabled ? 3 : 0
    Accessible.ignored: true

    // The organiser's colour tag.
    Rectangle {
        visible: root.cell.tagVisible
        width: 12
        height: parent.height - 32
        y: 16
        x: 12
        radius: 6
        color: root.cell.tagColor
    }

    Column {
        id: content
        x: 40
        y: 24
        width: parent.width - 40 - (check.visible ? 120 : 36) - (stamp.visible ? 40 : 0)
        spacing: 6

        Row {
            spacing: 16
            Rectangle {
                width: shareLabel.implicitWidth + 32
                height: 44
                radius: 22
                color: root.cell.shareColor
                JaLabel {
                    Accessible.ignored: true
                    id: shareLabel
                    anchors.centerIn: parent
                    text: root.cell.shareText
                    color: root.cell.shareTextColor
                    font.pixelSize: 24
                    font.bold: true
                    wrapMode: Text.NoWrap
                }
            }
            JaLabel {
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                visible: root.cell.index > 0
                text: root.cell.index + "枚目"
                color: root.cell.textColor
                font.pixelSize: 24
                wrapMode: Text.NoWrap
            }
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.zashuVisible
            text: root.cell.zashuText
            color: root.cell.textColor
            font.pixelSize: 28
            font.bold: true
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.gateVisible
            text: root.cell.gateText
            color: root.cell.textColor
            font.pixelSize: 30
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.seatVisible
            text: root.cell.seatText
            color: root.cell.textColor
            font.pixelSize: 44
            font.bold: true
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.userNameVisible
            text: root.cell.userNameText
            color: root.cell.textColor
            font.pixelSize: 28
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.userTelVisible
            text: root.cell.userTelText
            color: root.cell.textColor
            font.pixelSize: 26
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.priceVisible
            text: root.cell.priceText
            color: root.cell.textColor
            font.pixelSize: 28
        }
        JaLabel {
            Accessible.ignored: true
            width: parent.width
            visible: root.cell.completionVisible
            text: root.cell.completionText
            color: root.cell.selected ? root.cell.textColor : "#E66A00"
            font.pixelSize: 26
            font.bold: true
        }
    }

    // Entered: a stamp in the upper right corner.
    Rectangle {
        id: stamp
        visible: root.cell.enteredIconVisible
        anchors.right: parent.right
        anchors.rightMargin: check.visible ? 120 : 28
        y: 24
        width: stampLabel.implicitWidth + 28
        height: 48
        radius: 8
        color: "transparent"
        border.color: "#E66A00"
        border.width: 3
        rotation: -8
        JaLabel {
            Accessible.ignored: true
            id: stampLabel
            anchors.centerIn: parent
            text: "入場済"
            color: "#E66A00"
            font.pixelSize: 26
            font.bold: true
            wrapMode: Text.NoWrap
        }
    }

    // The check box of a selectable seat.
    Rectangle {
        id: check
        visible: root.cell.selectable && root.cell.checkBoxVisible === true
        anchors.right: parent.right
        anchors.rightMargin: 32
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 64
        radius: 32
        color: root.checked ? "#FFFFFF" : "transparent"
        border.color: root.cell.selected ? "#FFFFFF" : "#CDCDCD"
        border.width: 4
        Text {
            anchors.centerIn: parent
            visible: root.checked
            text: "✓"
            color: "#0074BE"
            font.pixelSize: 40
            font.bold: true
            Accessible.ignored: true
        }
    }
}
