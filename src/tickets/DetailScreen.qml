import QtQuick
import Tessera.Behaviour as B
import "../ui"

// One performance: the header in the organiser's colours, the buyer's lines,
// then the tickets of the reservation per person, the count line and the
// resale button; an end spacer lets an edited row reach the top of the view.
B.ScreenDetail {
    id: detail
    property var panel
    property var screen
    width: 750
    height: parent ? parent.height : 1624
    header: header
    scroll: list
    scrollSizeObj: list
    safeAreaHeaders: [header]
    safeAreaFooters: [list]

    Binding { target: detail.people; property: "scroll"; value: list }
    Binding { target: detail.people; property: "balloonTemplate"; value: balloonComponent }

    Rectangle {
        anchors.fill: parent
        color: "#E5E5E5"
    }

    Item {
        id: moving
        width: parent.width
        height: parent.height
        y: -detail.screenOffset

        ListView {
            id: list
            anchors.fill: parent
            // Below the status bar; the header block's own top padding clears the header.
            anchors.topMargin: header.y
            clip: true
            model: detail.people.rows
            spacing: 24
            cacheBuffer: 600
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "チケット一覧"

            header: Column {
                width: list.width
                // The header settles its height a frame after filling in: the view starts at its top.
                onHeightChanged: if (!list.moving && !detail.inputScreenVisible) list.positionViewAtBeginning()
                TicketHeaderView {
                    id: ticketHeader
                    myType: 2
                    Component.onCompleted: {
                        detail.ticketHeader = ticketHeader
                        ticketHeader.Layout()
                    }
                }
                Rectangle {
                    x: 24
                    width: list.width - 48
                    height: applicant.height + 32
                    visible: applicant.text.trim() !== ""
                    radius: 16
                    color: "#FFFFFF"
                    JaLabel {
                        id: applicant
                        x: 40
                        y: 16
                        width: parent.width - 80
                        text: ticketHeader.applicantInfo
                        color: "#171513"
                        font.pixelSize: 26
                    }
                }
                Item { width: 1; height: 24 }
                JaLabel {
                    x: 40
                    text: detail.people.selectionText
                    color: "#757575"
                    font.pixelSize: 26
                    wrapMode: Text.NoWrap
                }
                Item { width: 1; height: 16 }
            }

            delegate: TicketPersonRow {
                required property var modelData
                x: 24
                width: list.width - 48
                person: modelData
                detail: true
            }

            footer: Column {
                width: list.width
                Item { width: 1; height: 32 }
                Rectangle {
                    visible: detail.people.resaleVisible
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 480
                    height: 96
                    radius: 48
                    color: "#FFFFFF"
                    border.color: "#0074BE"
                    border.width: 3
                    JaLabel {
                        id: resaleLabel
                        anchors.centerIn: parent
                        Accessible.ignored: true
                        text: detail.people.resaleTitle
                        color: "#0074BE"
                        font.pixelSize: 30
                        font.bold: true
                        wrapMode: Text.NoWrap
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: detail.people.ResaleTap()
                        Accessible.role: Accessible.Button
                        Accessible.name: detail.people.resaleTitle
                        Accessible.onPressAction: detail.people.ResaleTap()
                    }
                }
                // The end spacer: shown while a row near the end is edited.
                Item { width: 1; height: detail.bottomSpacerHeight }
                Item { width: 1; height: 64 }
            }
        }
    }

    // The status bar area above the header keeps the header's colour.
    Rectangle {
        width: parent.width
        height: header.y + header.height
        y: -detail.screenOffset
        color: "#0074BE"
    }
    Header {
        id: header
        y: 0
        Component.onCompleted: SetTitle(detail.panel ? detail.panel.title : "")
    }

    // While a row is edited with the keyboard, a tap anywhere else closes it.
    MouseArea {
        anchors.fill: parent
        visible: detail.inputScreenVisible
        onClicked: detail.HideKeybord()
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
        Accessible.onPressAction: detail.HideKeybord()
    }

    Component {
        id: balloonComponent
        BalloonHint { width: 540 }
    }
}
