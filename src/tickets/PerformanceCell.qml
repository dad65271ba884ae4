import QtQuick
import "../ui"

// An outer performance cell: the date band (today and deep-linked tickets in
// their colours), then the performance, then the cells stacked inside it.
RoundedRect {
    id: root
    required property var cell
    width: 702
    height: column.height
    radius: 20
    color: "#FFFFFF"

    // The whole card, its date band included, opens the performance; the
    // cells stacked inside open their own.
    MouseArea {
        objectName: "cardArea"
        anchors.fill: parent
        onClicked: root.cell.Click()
        Accessible.ignored: true  // the ticket button carries the cell's name
    }

    Column {
        id: column
        width: parent.width

        RoundedRect {
            id: band
            objectName: "dateBand"
            width: parent.width
            height: 76
            radius: root.radius
            color: root.cell.backgroundColor
            // Square lower corners: only the card's top corners are round.
            Rectangle {
                width: parent.width
                height: parent.radius
                anchors.bottom: parent.bottom
                color: parent.color
            }
            Row {
                x: 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                JaLabel {
                    text: root.cell.startDateText
                    Accessible.ignored: true  // the day is part of the cell's spoken name
                    color: root.cell.dateColor
                    font.pixelSize: 32
                    font.bold: true
                    wrapMode: Text.NoWrap
                }
                JaLabel {
                    visible: root.cell.endDateVisible
                    text: root.cell.endDateText
                    Accessible.ignored: true
                    color: root.cell.dateColor
                    font.pixelSize: 32
                    font.bold: true
                    wrapMode: Text.NoWrap
                }
            }
            RoundedRect {
                objectName: "todayBadge"
                visible: root.cell.todayVisible
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                width: todayText.contentWidth + 36
                height: 48
                radius: 24
                color: "#FFFFFF"
                JaLabel {
                    id: todayText
                    anchors.centerIn: parent
                    Accessible.ignored: true
                    text: "本日"
                    color: "#FF4081"
                    font.pixelSize: 28
                    font.bold: true
                    wrapMode: Text.NoWrap
                }
            }
        }

        PerformanceBody { cell: root.cell; width: parent.width }

        Repeater {
            model: root.cell.innerCells
            delegate: Column {
                required property var modelData
                width: column.width
                Rectangle { x: 28; width: column.width - 56; height: 2; color: "#E5E5E5" }
                PerformanceBody {
                    cell: modelData
                    width: column.width
                    inner: true
                    groupToday: root.cell.todayVisible
                }
            }
        }
    }
}
