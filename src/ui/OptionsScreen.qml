import QtQuick
import "../core/dialogs"

// The options of a performance cell: one button per offered option, in a
// card that rises from below to its rest place (lifted above the bottom
// inset) and grows by a row for each button beyond two.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    opacity: root.dialog.opacity

    DimBackground {
        onTapped: root.dialog.BackgroundTapped()
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
        Accessible.onPressAction: root.dialog.BackgroundTapped()
    }

    DialogCard {
        id: card
        anchors.centerIn: undefined
        x: (root.width - width) / 2
        readonly property real restY: (root.height - height) / 2 - root.dialog.bottomInset
        y: restY + root.dialog.rise * restY
        Column {
            width: parent.width
            spacing: 20
            // The first button starts below the close mark's target.
            Item { width: 1; height: 56 }
            Repeater {
                model: 4
                DialogButton {
                    required property int index
                    visible: [root.dialog.shown0, root.dialog.shown1, root.dialog.shown2, root.dialog.shown3][index]
                    filled: false
                    title: [root.dialog.title0, root.dialog.title1, root.dialog.title2, root.dialog.title3][index]
                    Accessible.role: Accessible.Button
                    Accessible.name: title
                    Accessible.onPressAction: root.dialog.OptionTapped(index)
                    onTapped: root.dialog.OptionTapped(index)
                }
            }
        }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        Accessible.role: Accessible.Button
        Accessible.name: "閉じる"
        Accessible.onPressAction: root.dialog.CloseTapped()
        onTapped: root.dialog.CloseTapped()
    }
}
