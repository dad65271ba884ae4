import QtQuick
import Tessera.Behaviour as B
import "../ui"

// An outer performance cell: the date band (today and deep-linked tickets in
// their colours), then the performance, then the cells stacked inside it.
// The rounded shapes are fills beneath the labels, not items around them: each
// is painted once, and a scrolling list only moves them with their labels.
Item {
    id: root
    required property var cell
    readonly property real radius: 20
    width: 702
    height: column.height

    B.RoundedFill {
        anchors.fill: parent
        radius: root.radius
        color: "#FFFFFF"
    }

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

        Item {
            id: band
            objectName: "dateBand"
            width: parent.width
            height: 76
            // Square lower corners: only the card's top corners are round.
            B.RoundedFill {
                anchors.fill: parent
                radius: root.radius
                squareBottom: true
                color: root.cell.backgroundColor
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
            Item {
                objectName: "todayBadge"
                visible: root.cell.todayVisible
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                width: todayText.contentWidth + 36
                height: 48
                B.RoundedFill {
                    anchors.fill: parent
                    radius: 24
                    color: "#FFFFFF"
                }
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

        // One row per stacked cell; a cell added later adds its row only.
        // As in the list, the cell is handed over once, at creation.
        Repeater {
            model: root.cell.innerCells
            delegate: Column {
                id: innerRow
                required property var cell
                width: column.width
                Rectangle { x: 28; width: column.width - 56; height: 2; color: "#E5E5E5" }
                Loader {
                    width: column.width
                    Component.onCompleted: setSource("PerformanceBody.qml",
                                                     { "cell": innerRow.cell, "inner": true, "group": root.cell })
                }
            }
        }
    }
}
