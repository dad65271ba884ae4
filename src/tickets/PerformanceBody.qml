import QtQuick
import Tessera.Behaviour as B
import "../ui"

// What one ticket's cell shows: title, venue, door and start times, warnings,
// the ticket button with the number of tickets and the option button.
// A screen reader reads the cell as one item, the ticket button, named by
// the cell's spokenName with its warnings as the description; the labels are
// not read apart.
// The rounded shapes are fills beneath their labels (see PerformanceCell.qml).
Item {
    id: root
    required property var cell
    property bool inner: false
    // The outer cell an inner cell is stacked in.
    property var group: null
    // An inner cell of a group whose date band already shows 本日.
    readonly property bool groupToday: group ? group.todayVisible : false
    width: 702
    // The content, then the room a hint balloon of the cell takes below it.
    readonly property real contentBottom: Math.max(info.y + info.height,
                                                   options.visible ? options.y + options.height
                                                                   : ticketBtn.y + ticketBtn.height + 24)
    height: Math.max(contentBottom, hintRoom.y + hintRoom.height) + 8

    // The whole cell opens the performance, not only its title and ticket.
    MouseArea {
        objectName: "cellArea"
        anchors.fill: parent
        onClicked: root.cell.Click()
        Accessible.ignored: true  // the ticket button carries the cell's name
    }

    Column {
        id: info
        x: 28
        y: 24
        width: parent.width - 28 - ticketBtn.width - 48
        spacing: 10

        Item {
            visible: root.cell.exAppVisible
            width: exApp.contentWidth + 28
            height: 44
            B.RoundedFill {
                anchors.fill: parent
                radius: 8
                color: root.cell.highlighted ? "#3BABF2" : "#DAECF8"
            }
            JaLabel {
                id: exApp
                anchors.centerIn: parent
                Accessible.ignored: true
                text: root.cell.exAppText
                color: root.cell.exAppTextColor
                font.pixelSize: 24
                font.bold: true
                wrapMode: Text.NoWrap
            }
        }
        // An inner cell marks itself 本日 only where its group's band does not.
        Item {
            objectName: "innerToday"
            visible: root.inner && root.cell.todayVisible && !root.groupToday
            width: innerToday.contentWidth + 28
            height: 40
            B.RoundedFill {
                anchors.fill: parent
                radius: 20
                color: "#FF4081"
            }
            JaLabel {
                id: innerToday
                anchors.centerIn: parent
                Accessible.ignored: true
                text: "本日"
                color: "#FFFFFF"
                font.pixelSize: 24
                font.bold: true
                wrapMode: Text.NoWrap
            }
        }
        JaLabel {
            objectName: "cellTitle"
            width: parent.width
            text: root.cell.title
            Accessible.ignored: true
            color: root.cell.titleColor
            font.pixelSize: 36
            font.bold: true
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        JaLabel {
            width: parent.width
            text: root.cell.place
            Accessible.ignored: true
            color: "#757575"
            font.pixelSize: 28
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        JaLabel {
            visible: root.cell.timeVisible
            width: parent.width
            text: root.cell.timeText
            Accessible.ignored: true
            color: root.cell.used ? "#757575" : "#171513"
            font.pixelSize: 30
            font.bold: true
        }
        Flow {
            width: parent.width
            spacing: 10
            visible: root.cell.warning0Visible || root.cell.warning1Visible
            Warning {
                // What the distribution hint balloon points at.
                objectName: root.inner ? "" : "hintLabel"
                visible: root.cell.warning0Visible
                text: root.cell.warning0Text
            }
            Warning { visible: root.cell.warning1Visible; text: root.cell.warning1Text }
        }
        Item { width: 1; height: 14 }
    }

    // The ticket: opens the entry screen (or the detail screen).
    Item {
        id: ticketBtn
        anchors.right: parent.right
        anchors.rightMargin: 28
        y: 24
        width: 132
        height: 132
        B.RoundedFill {
            anchors.fill: parent
            radius: 16
            color: root.cell.used ? "#E5E5E5" : (ticketArea.pressed ? "#005186" : "#0074BE")
        }
        Accessible.role: Accessible.Button
        Accessible.name: root.cell.spokenName
        Accessible.description: root.cell.spokenDetail
        Accessible.onPressAction: root.cell.Click()
        Column {
            anchors.centerIn: parent
            spacing: 2
            JaLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.cell.used ? "使用済" : "チケット"
                Accessible.ignored: true
                color: root.cell.used ? "#757575" : "#FFFFFF"
                font.pixelSize: 24
                font.bold: true
                wrapMode: Text.NoWrap
            }
            JaLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.cell.ticketCountText
                Accessible.ignored: true
                color: root.cell.used ? "#757575" : "#FFFFFF"
                font.pixelSize: 40
                font.bold: true
                wrapMode: Text.NoWrap
            }
        }
        MouseArea { id: ticketArea; anchors.fill: parent; onClicked: root.cell.Click() }
    }

    // Options: distribution, resale, detail, the external app. The target is
    // at least 44 px square on a 320 px wide phone.
    Item {
        id: options
        objectName: root.inner ? "" : "optionButton"
        visible: root.cell.optionVisible
        anchors.horizontalCenter: ticketBtn.horizontalCenter
        anchors.top: ticketBtn.bottom
        width: 112
        height: 104
        Accessible.role: Accessible.Button
        Accessible.name: "その他の操作"
        Accessible.onPressAction: root.cell.OptionClick()
        JaLabel {
            anchors.centerIn: parent
            Accessible.ignored: true
            text: "・・・"
            color: "#0074BE"
            font.pixelSize: 30
            font.bold: true
            wrapMode: Text.NoWrap
        }
        MouseArea { anchors.fill: parent; onClicked: root.cell.OptionClick() }
    }

    // Kept free below the warnings while a hint balloon explains this cell
    // (the balloon stays left of the buttons).
    Item {
        id: hintRoom
        objectName: root.inner ? "" : "hintRoom"
        y: info.y + info.height
        width: parent.width
        height: root.inner ? 0 : root.cell.hintRoom
    }

    component Warning: Item {
        property alias text: label.text
        width: Math.min(label.implicitWidth + 28, info.width)
        height: label.height + 14
        B.RoundedFill {
            anchors.fill: parent
            radius: 8
            color: "#FFF1E6"
            borderColor: "#E66A00"
            borderWidth: 2
        }
        JaLabel {
            id: label
            Accessible.ignored: true
            x: 14
            y: 7
            width: parent.width - 28
            color: "#E66A00"
            font.pixelSize: 24
            font.bold: true
        }
    }
}
