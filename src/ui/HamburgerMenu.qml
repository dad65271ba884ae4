import QtQuick
import "../core/dialogs"

// The slide-in menu: a dimmed backdrop and a card that grows from the menu
// button; the terms page slides in over it from the right.
Item {
    id: root
    required property QtObject menu
    width: 750
    height: 1334

    DimBackground {
        opacity: 0.5 * Math.min(1, root.menu.mainScale)
        onTapped: root.menu.Close()
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
    }

    Rectangle {
        id: card
        objectName: "menuMain"
        x: root.width - width - 16
        y: root.menu.barShift + 16
        width: 600
        height: Math.min(head.height + list.contentHeight + 16, root.height - y - 20)
        radius: 24
        color: "#FFFFFF"
        clip: true
        scale: root.menu.mainScale
        transformOrigin: Item.TopRight
        MouseArea { anchors.fill: parent }   // taps on the card stay on it

        Item {
            id: head
            width: parent.width
            height: 112
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 40
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.menu.title
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 34
                font.bold: true
                color: "#0074BE"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            CloseButton {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: "閉じる"
                Accessible.onPressAction: root.menu.Close()
                onTapped: root.menu.Close()
            }
        }

        ListView {
            id: list
            anchors.top: head.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.menu.items
            delegate: MenuRow {
                required property var modelData
                width: list.width
                title: modelData.title
                onTapped: root.menu.Click(modelData.action)
            }
        }

        // The terms sub-page.
        Rectangle {
            id: sub
            objectName: "menuSub"
            visible: root.menu.subVisible
            x: root.menu.subX
            width: parent.width
            height: parent.height
            radius: 24
            color: "#FFFFFF"
            MouseArea { anchors.fill: parent }
            Flickable {
                anchors.fill: parent
                anchors.topMargin: 8
                contentHeight: subColumn.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: subColumn
                    width: sub.width
                    MenuRow {
                        back: true
                        title: root.menu.backTitle
                        onTapped: root.menu.BackToDefaultMenu()
                    }
                    Repeater {
                        model: root.menu.termsTitles
                        MenuRow {
                            required property string modelData
                            required property int index
                            title: modelData
                            onTapped: root.menu.ClickSub(index)
                        }
                    }
                    MenuRow {
                        title: root.menu.backsideTitle
                        onTapped: root.menu.ClickSub(root.menu.backsideIndex)
                    }
                }
            }
        }
    }
}
