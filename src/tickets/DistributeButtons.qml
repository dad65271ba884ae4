import QtQuick
import "../ui"

// The hand-over buttons of a seat on the detail screen; only the ones the
// seat's state offers are shown.
Item {
    id: root
    required property var cell
    readonly property bool anyVisible: root.cell.assignVisible || root.cell.assignCancelVisible
                                       || root.cell.distributeCancelVisible
                                       || root.cell.receiveVisible || root.cell.returnVisible
    width: 702
    height: anyVisible ? 112 : (root.cell.space21Visible ? 8 : 0)
    visible: height > 0

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 8
        spacing: 16
        SeatButton { id: assign; objectName: "assignButton"; shown: root.cell.assignVisible; title: root.cell.assignTitle; onTapped: root.cell.TapSpecifyOpen() }
        SeatButton { objectName: "assignCancelButton"; shown: root.cell.assignCancelVisible; title: root.cell.assignCancelTitle; onTapped: root.cell.TapSpecifyClose() }
        SeatButton { shown: root.cell.distributeCancelVisible; title: root.cell.distributeCancelTitle; onTapped: root.cell.TapDisributeCancel() }
        SeatButton { shown: root.cell.receiveVisible; title: root.cell.receiveTitle; onTapped: root.cell.TapReceive() }
        SeatButton { shown: root.cell.returnVisible; title: root.cell.returnTitle; onTapped: root.cell.TapReturn() }
    }

    component SeatButton: Rectangle {
        id: btn
        property bool shown: false
        property string title
        signal tapped()
        visible: shown
        width: Math.max(label.implicitWidth + 56, 220)
        height: 88
        radius: 44
        color: root.cell.btnInteract ? (area.pressed ? "#005186" : "#0074BE") : "#CDCDCD"
        JaLabel {
            Accessible.ignored: true
            id: label
            anchors.centerIn: parent
            text: btn.title
            color: "#FFFFFF"
            font.pixelSize: 28
            font.bold: true
            wrapMode: Text.NoWrap
        }
        MouseArea {
            id: area
            anchors.fill: parent
            enabled: root.cell.btnInteract
            onClicked: btn.tapped()
            Accessible.role: Accessible.Button
            Accessible.name: btn.title
            Accessible.onPressAction: btn.tapped()
        }
    }
}
