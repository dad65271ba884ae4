import QtQuick
import "../core/dialogs"

// The scroll-wheel picker: five rows in view, the middle one chosen.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    opacity: dialog ? dialog.opacity : 1

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    Rectangle {
        id: card
        objectName: "dialogCard"
        width: 750
        height: column.implicitHeight + 48
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -(root.dialog ? root.dialog.dialogOffsetY : 0)
        color: "#FFFFFF"
        radius: 28
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        Column {
            id: column
            width: parent.width
            y: 16

            Item {
                width: parent.width
                height: 96
                Text {
                    anchors.centerIn: parent
                    text: "選択してください"
                    textFormat: Text.PlainText
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 30
                    color: "#757575"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rectangle {
                    objectName: "DecideButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 160
                    height: 104
                    radius: 44
                    color: decideArea.pressed ? "#005186" : "#0074BE"
                    Text {
                        anchors.centerIn: parent
                        text: "決定"
                        textFormat: Text.PlainText
                        font.family: "Noto Sans CJK JP"
                        font.pixelSize: 30
                        font.bold: true
                        color: "#FFFFFF"
                    }
                    MouseArea {
                        id: decideArea
                        anchors.fill: parent
                        onClicked: root.dialog.Decide()
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: "決定"
                    Accessible.onPressAction: root.dialog.Decide()
                }
            }

            Item {
                id: list
                objectName: "ListParent"
                readonly property var scroll: root.dialog ? root.dialog.scroll : null
                width: parent.width
                height: 93 * 5
                clip: true

                // The band of the chosen row.
                Rectangle {
                    y: 93 * 2
                    width: parent.width
                    height: 93
                    color: "#DAECF8"
                }

                Repeater {
                    model: root.dialog ? root.dialog.rows : []
                    delegate: Item {
                        id: row
                        required property var modelData
                        x: 0
                        y: 93 * 2 + modelData.index * 93 - (list.scroll ? list.scroll.contentY : 0)
                        width: list.width
                        height: 93
                        visible: y > -93 && y < list.height
                        Text {
                            anchors.fill: parent
                            anchors.leftMargin: 40
                            anchors.rightMargin: 40
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                            text: row.modelData.labelText
                            font.family: "Noto Sans CJK JP"
                            font.pixelSize: row.modelData.selected ? 36 : 32
                            font.bold: row.modelData.selected
                            fontSizeMode: Text.Fit
                            minimumPixelSize: 18
                            color: row.modelData.disabled ? "#CDCDCD"
                                 : row.modelData.selected ? "#212121" : "#757575"
                        }
                        Accessible.role: Accessible.ListItem
                        Accessible.name: row.modelData.labelText
                        Accessible.selected: row.modelData.selected
                        Accessible.onPressAction: list.scroll.TapRow(row.modelData.index)
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    preventStealing: true
                    // The rows themselves are the screen reader's controls.
                    Accessible.ignored: true
                    onPressed: (mouse) => list.scroll.BeginDrag(mouse.y)
                    onPositionChanged: (mouse) => list.scroll.DragTo(mouse.y)
                    onReleased: list.scroll.EndDrag()
                    onCanceled: list.scroll.EndDrag()
                }
                Component.onCompleted: if (scroll) scroll.topPadding = 93 * 2
            }
        }
    }
}
