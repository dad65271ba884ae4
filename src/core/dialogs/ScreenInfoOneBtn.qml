import QtQuick

// One-button information dialog.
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
        DialogButton {
            visible: root.dialog.primaryVisible
            title: root.dialog.primaryTitle
            onTapped: root.dialog.PrimaryTapped()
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
