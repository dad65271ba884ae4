import QtQuick
import "../core/dialogs"

// The options of a performance cell: one button per offered option.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    opacity: root.dialog.opacity

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        Column {
            width: parent.width
            spacing: 20
            // The first button starts below the close mark's target.
            Item { width: 1; height: 56 }
            DialogButton { visible: root.dialog.shown0; filled: false; title: root.dialog.title0; onTapped: root.dialog.OptionTapped(0) }
            DialogButton { visible: root.dialog.shown1; filled: false; title: root.dialog.title1; onTapped: root.dialog.OptionTapped(1) }
            DialogButton { visible: root.dialog.shown2; filled: false; title: root.dialog.title2; onTapped: root.dialog.OptionTapped(2) }
            DialogButton { visible: root.dialog.shown3; filled: false; title: root.dialog.title3; onTapped: root.dialog.OptionTapped(3) }
        }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        onTapped: root.dialog.CloseTapped()
    }
}
