import QtQuick

// Two-button information dialog: the upper button is the main action.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        DialogTitle { title: root.dialog.title; closeRoom: root.dialog.closeVisible ? 40 : 0 }
        DialogMessage { text: root.dialog.message }
        Column {
            width: parent.width
            spacing: 20
            DialogButton {
                visible: root.dialog.upperVisible
                title: root.dialog.upperTitle
                onTapped: root.dialog.UpperTapped()
            }
            DialogButton {
                visible: root.dialog.lowerVisible
                filled: !root.dialog.upperVisible
                title: root.dialog.lowerTitle
                onTapped: root.dialog.LowerTapped()
            }
        }
        AidFooter { text: root.dialog.aidText }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        onTapped: root.dialog.CloseTapped()
    }
}
