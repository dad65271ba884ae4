import QtQuick
import "../core/dialogs"

// The scroll-wheel picker: five rows in view, the middle one chosen. The
// search picker adds a close button and a search bar above the rows.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    opacity: dialog ? dialog.opacity : 1

    component SearchButton: Rectangle {
        id: btn
        property string label
        property bool filled: false
        signal activated()
        y: 16
        width: 150
        height: 104
        radius: 16
        // The colour does not follow presses (no background interaction).
        color: filled ? (enabled ? "#0074BE" : "#CDCDCD") : "#FFFFFF"
        border.width: filled ? 0 : 2
        border.color: enabled ? "#0074BE" : "#CDCDCD"
        Text {
            anchors.centerIn: parent
            text: btn.label
            textFormat: Text.PlainText
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 28
            font.bold: true
            color: btn.filled ? "#FFFFFF" : (btn.enabled ? "#0074BE" : "#CDCDCD")
        }
        MouseArea {
            anchors.fill: parent
            onClicked: btn.activated()
        }
        Accessible.role: Accessible.Button
        Accessible.name: btn.label
        Accessible.onPressAction: if (btn.enabled) btn.activated()
    }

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
                Rectangle {
                    objectName: "CloseButton"
                    visible: root.dialog ? root.dialog.searchable : false
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 104
                    height: 104
                    radius: 52
                    color: closeArea.pressed ? "#E0E0E0" : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: "\u2715"
                        textFormat: Text.PlainText
                        font.pixelSize: 40
                        color: "#757575"
                        Accessible.ignored: true
                    }
                    MouseArea {
                        id: closeArea
                        anchors.fill: parent
                        onClicked: root.dialog.CloseTapped()
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: "閉じる"
                    Accessible.onPressAction: root.dialog.CloseTapped()
                }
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

            Loader {
                active: root.dialog ? root.dialog.searchable : false
                width: parent.width
                height: active ? 136 : 0
                sourceComponent: Item {
                    width: parent ? parent.width : 750
                    height: 136
                    Rectangle {
                        id: field
                        objectName: "CDForm"
                        x: 32
                        y: 16
                        width: parent.width - 32 * 2 - 150 * 2 - 16 * 2
                        height: 104
                        radius: 16
                        border.width: input.activeFocus ? 4 : 2
                        border.color: input.activeFocus ? "#0074BE" : "#CDCDCD"
                        TextInput {
                            id: input
                            anchors.fill: parent
                            anchors.leftMargin: 24
                            anchors.rightMargin: 24
                            verticalAlignment: TextInput.AlignVCenter
                            font.family: "Noto Sans CJK JP"
                            font.pixelSize: 30
                            color: "#171513"
                            clip: true
                            text: root.dialog ? root.dialog.searchText : ""
                            onTextEdited: root.dialog.SetSearchText(text)
                            onAccepted: root.dialog.BtnSearch()
                            Accessible.role: Accessible.EditableText
                            Accessible.name: root.dialog ? root.dialog.placeholder : ""
                        }
                        Text {
                            anchors.fill: input
                            verticalAlignment: Text.AlignVCenter
                            visible: input.text.length === 0
                            text: root.dialog ? root.dialog.placeholder : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: "Noto Sans CJK JP"
                            font.pixelSize: 28
                            color: "#A0A0A0"
                            Accessible.ignored: true
                        }
                        TapHandler { onTapped: input.forceActiveFocus() }
                    }
                    SearchButton {
                        objectName: "Search"
                        x: field.x + field.width + 16
                        label: "検索"
                        filled: true
                        enabled: root.dialog ? root.dialog.searchEnabled : false
                        onActivated: root.dialog.BtnSearch()
                    }
                    SearchButton {
                        objectName: "Clear"
                        x: field.x + field.width + 16 + 150 + 16
                        label: "クリア"
                        enabled: root.dialog ? root.dialog.clearEnabled : false
                        onActivated: root.dialog.BtnClear()
                    }
                }
            }

            Item {
                id: list
                objectName: "ListParent"
                readonly property var scroll: root.dialog ? root.dialog.scroll : null
                // A row: 93 units, taller on a narrow screen (the list decides).
                readonly property real cell: scroll ? scroll.cellHeight : 93
                width: parent.width
                height: cell * 5
                clip: true

                // The band of the chosen row.
                Rectangle {
                    y: list.cell * 2
                    width: parent.width
                    height: list.cell
                    color: "#DAECF8"
                }

                Repeater {
                    model: root.dialog ? root.dialog.rows : []
                    delegate: Item {
                        id: row
                        required property var modelData
                        x: 0
                        objectName: "DrumrollRow"
                        y: list.cell * 2 + modelData.index * list.cell - (list.scroll ? list.scroll.contentY : 0)
                        width: list.width
                        height: list.cell
                        visible: y > -list.cell && y < list.height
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
                Binding { target: list.scroll; property: "topPadding"; value: list.cell * 2; when: list.scroll !== null }
            }
        }
    }
}
