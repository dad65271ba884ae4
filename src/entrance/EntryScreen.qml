import QtQuick
import Tessera.Behaviour as B
import "../ui"
import "../tickets"

// The ticket at the gate: the performance in the ticket's colours, the
// caution line, the rows, and the swipe area with the tear strip. Layout
// only; ScreenEntry carries the behaviour.
B.ScreenEntry {
    id: entry
    property var panel
    property var screen
    width: 750
    height: parent ? parent.height : 1624
    header: header
    scroll: rowsView
    swipeArea: swipeArea
    // Below the status bar and the information bars (network, outage).
    safeAreaHeaders: [header, ticketHeader]

    Binding { target: entry.people; property: "scroll"; value: rowsView }
    // A hidden panel's list would take the new rows only when next drawn,
    // after the old rows are gone: take them at once.
    Connections {
        target: entry.people
        function onRowsChanged() { rowsView.forceLayout() }
    }

    // The ticket, zoomed by two fingers (pinch), panned by one while zoomed,
    // back to its size on a double tap; the area clips what grows past it.
    B.SwipeTransitoinAndPinchScale {
        id: zoom
        thisScene: B.MarouScene.Entry
    }
    Item {
        id: zoomArea
        objectName: "PinchMask"
        y: 112
        width: parent.width
        height: swipeArea.y - y
        clip: true
        Item {
            id: pivot
            objectName: "PinchPivot"
            width: parent.width
            height: parent.height
            x: zoom.pivotPos.x
            y: zoom.pivotPos.y
            scale: zoom.pivotScale
            Item {
                id: target
                width: parent.width
                height: parent.height
                x: zoom.targetPos.x
                y: zoom.targetPos.y
                // Ticket header in the ticket's colours.
                Rectangle {
                    id: ticketHeader
                    y: 0
                    width: parent.width
                    // As tall as its lines: a one-line title leaves the rows more room.
                    height: timeLabel.y + timeLabel.height + 28
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: entry.background0 }
                        GradientStop { position: 1.0; color: entry.background1 }
                    }
                    JaLabel {
                        id: titleLabel
                        x: 40; y: 32
                        width: parent.width - 80
                        text: entry.titleText
                        color: entry.textColor
                        font.pixelSize: 40
                        font.bold: true
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    JaLabel {
                        id: dateLabel
                        x: 40
                        anchors.top: titleLabel.bottom
                        anchors.topMargin: 16
                        width: parent.width - 80
                        text: entry.dateText
                        color: entry.textColor
                        font.pixelSize: 30
                    }
                    JaLabel {
                        id: timeLabel
                        x: 40
                        anchors.top: dateLabel.bottom
                        anchors.topMargin: 4
                        width: parent.width - 80
                        text: entry.timeText
                        color: entry.textColor
                        font.pixelSize: 30
                    }
                    Rectangle {
                        visible: entry.rootTicketBarVisible
                        anchors.bottom: parent.bottom
                        width: parent.width; height: 8
                        color: "#FFD400"
                    }
                }

                // Caution line.
                Rectangle {
                    id: caution
                    anchors.top: ticketHeader.bottom
                    width: parent.width
                    height: entry.cautionVisible ? cautionText.implicitHeight + 32 : 0
                    visible: entry.cautionVisible
                    color: entry.cautionBgColor
                    JaLabel {
                        id: cautionText
                        x: 32; y: 16
                        width: parent.width - 64
                        text: entry.cautionText
                        color: entry.cautionTextColor
                        font.pixelSize: 26
                    }
                }

                // The rows of the reservation.
                ListView {
                    id: rowsView
                    objectName: "EntryRows"
                    anchors.top: caution.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    clip: true
                    // Two fingers on the ticket zoom it, and a sideways drag pulls the
                    // detail scene in, instead of scrolling.
                    interactive: !zoom.isPinchDoing && !zoom.horizontalDrag
                    model: entry.people.rows
                    spacing: 16
                    boundsBehavior: Flickable.StopAtBounds
                    Accessible.role: Accessible.List
                    Accessible.name: "チケット一覧"
                    header: Item { width: 1; height: 16 }
                    // A rebuild deletes the old rows first: a delegate whose row is gone
                    // drops its content instead of reading a deleted row.
                    delegate: Item {
                        id: slot
                        required property var modelData
                        x: 24
                        width: rowsView.width - 48
                        height: rowLoader.item ? rowLoader.item.height : 0
                        Loader {
                            id: rowLoader
                            active: slot.modelData !== null && slot.modelData !== undefined
                            width: slot.width
                            sourceComponent: TicketPersonRow {
                                width: slot.width
                                person: slot.modelData
                            }
                        }
                    }
                    footer: JaLabel {
                        x: 40
                        width: rowsView.width - 80
                        visible: text.length > 0
                        text: entry.enteredText
                        font.pixelSize: 30
                        font.bold: true
                        topPadding: 16
                    }
                }

                // Copy protection: logos growing out of the ticket's centre.
                Item {
                    id: copyProtect
                    anchors.fill: ticketHeader
                    clip: true
                    Repeater {
                        model: entry.logos
                        Rectangle {
                            required property var modelData
                            anchors.centerIn: parent
                            width: 600; height: 600; radius: 300
                            color: "transparent"
                            border.width: 18
                            border.color: "#FFFFFF"
                            scale: modelData.scale
                            opacity: modelData.opacity
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }

    // Completion image, once nothing is left to enter.
    Image {
        anchors.centerIn: swipeArea
        width: entry.completionImageWidth; height: Math.min(312, swipeArea.height - 16)
        visible: entry.completionVisible
        source: entry.completionImageUrl
        fillMode: Image.PreserveAspectFit
        Accessible.ignored: true
    }

    // The swipe area: two fingers across it in the tear direction admit the
    // selected tickets.
    B.EntrySwipeArea {
        id: swipeArea
        pinch: zoom
        pinchArea: zoomArea
        anchors.bottom: footerBars.top
        width: parent.width
        // A short screen keeps more of the rows in view.
        height: Math.min(360, entry.height * 0.22)
        Accessible.role: Accessible.Slider
        Accessible.name: "入場スワイプ"
        Accessible.description: entry.baseCirclesVisible ? "2本の指でスワイプすると入場します" : ""
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(entry.background0.r, entry.background0.g, entry.background0.b, 0.12)
        }
        // Swipe target.
        Repeater {
            model: 3
            Rectangle {
                required property int index
                anchors.centerIn: parent
                width: 120 + index * 70; height: width; radius: width / 2
                color: "transparent"
                border.width: 6
                border.color: entry.fingerprintColor
                opacity: 1 - index * 0.25
                visible: entry.baseCirclesVisible
            }
        }
        // The tear strip follows the finger and flies off.
        Rectangle {
            id: strip
            visible: entry.stripVisible
            width: entry.verticalTear ? 120 : parent.width
            height: entry.verticalTear ? parent.height : 120
            x: entry.stripPos.x + (entry.verticalTear ? (parent.width - width) / 2 : 0)
            y: entry.stripPos.y + 88 + (entry.verticalTear ? 0 : (parent.height - height) / 2)
            color: entry.fingerprintColor
            opacity: 0.85
            Accessible.ignored: true
        }
    }

    // Footer bars: fellow approval and the external app.
    Column {
        id: footerBars
        anchors.bottom: parent.bottom
        width: parent.width
        Rectangle {
            width: parent.width
            height: 162
            visible: entry.footerBars.fellowApprovalBarVisible
            color: "#F4F4F4"
            JaLabel {
                x: 32
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 200
                text: entry.footerBars.fellowApprovalBarTitle
            }
            ButtonSwitch {
                id: approvalSwitch
                anchors.right: parent.right
                anchors.rightMargin: 32
                anchors.verticalCenter: parent.verticalCenter
                label: entry.footerBars.fellowApprovalBarTitle
                onOnSwitchOn: entry.FellowApprovalOn()
                onOnSwitchOff: entry.FellowApprovalOff()
            }
            Binding { target: entry.footerBars; property: "approvalSwitch"; value: approvalSwitch }
        }
        Rectangle {
            width: parent.width
            height: 72
            visible: entry.footerBars.exAppBarVisible
            color: "#0074BE"
            Accessible.role: Accessible.Button
            Accessible.name: entry.footerBars.exAppButtonText
            Accessible.onPressAction: entry.footerBars.OpenExApp()
            JaLabel {
                anchors.centerIn: parent
                text: entry.footerBars.exAppButtonText
                color: "#FFFFFF"
                Accessible.ignored: true
            }
            MouseArea { anchors.fill: parent; onClicked: entry.footerBars.OpenExApp() }
        }
        Item { width: parent.width; height: 72; visible: !entry.footerBars.exAppBarVisible }
    }

    // The status bar area above the header keeps the header's colour.
    Rectangle {
        width: parent.width
        height: header.y
        color: "#0074BE"
    }
    Header {
        id: header
        y: 0
        Component.onCompleted: SetTitle(entry.panel ? entry.panel.title : "")
    }

    // Cover while the screen is being recorded.
    Rectangle {
        anchors.fill: parent
        visible: entry.noCaptureVisible
        color: "#171513"
        MouseArea { anchors.fill: parent; onClicked: entry.DoNothing() }
        Column {
            anchors.centerIn: parent
            width: parent.width - 96
            spacing: 32
            JaLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: entry.noCaptureTitle
                color: "#FFFFFF"
                font.pixelSize: 36
                font.bold: true
            }
            JaLabel {
                width: parent.width
                text: entry.noCaptureSentence
                color: "#FFFFFF"
            }
        }
    }
}
