import QtQuick

// Three-button dialog (large layout): the topmost visible button is the main action.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        width: 670
        padding: 56
        DialogTitle { title: root.dialog.title; closeRoom: root.dialog.closeVisible ? 40 : 0 }
        Item {
            width: parent.width
            height: scroll.height
            visible: body.text.length > 0
            Flickable {
                id: scroll
                width: parent.width
                height: Math.min(body.height, root.height - 760)
                contentHeight: body.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                DialogMessage { id: body; width: scroll.width; text: root.dialog.message }
            }
            ScrollFade { flick: scroll }
        }
        Column {
            width: parent.width
            spacing: 20
            DialogButton {
                visible: root.dialog.upperVisible
                title: root.dialog.upperTitle
                onTapped: root.dialog.UpperTapped()
            }
            DialogButton {
                visible: root.dialog.centerVisible
                filled: !root.dialog.upperVisible
                title: root.dialog.centerTitle
                onTapped: root.dialog.CenterTapped()
            }
            DialogButton {
                visible: root.dialog.lowerVisible
                filled: !root.dialog.upperVisible && !root.dialog.centerVisible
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
