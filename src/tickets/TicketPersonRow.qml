import QtQuick
import "../ui"
import "../distribution"

// One row of the people list: the seat, then (where the row has them) the
// hand-over buttons and the companion, the bundle part and the ticket-face
// text. A screen reader reads the row as one item: seat, holder, state.
Column {
    id: root
    required property var person
    property bool detail: false
    // The seat cell's height (keeping an edited row above the keyboard).
    readonly property real ticketCellHeight: seatCell.height
    width: 702
    spacing: 0
    Accessible.role: root.detail ? Accessible.ListItem : Accessible.CheckBox
    Accessible.name: root.person.accessibleName
    Accessible.checkable: !root.detail
    Accessible.checked: root.person.ticketItem.selected
    Accessible.onPressAction: if (!root.detail) root.person.ticketItem.Tap()

    TicketItemCell {
        id: seatCell
        cell: root.person.ticketItem
        width: root.width
        // A tap, not the end of a drag (a page drag or a scroll starting here).
        TapHandler {
            enabled: root.person.ticketItem.selectable && !root.person.ticketItem.disabled
            onTapped: root.person.ticketItem.Tap()
        }
    }
    Loader {
        id: buttons
        active: root.detail
        width: root.width
        sourceComponent: DistributeButtons { cell: root.person.ticketItem; width: root.width }
    }
    // The one-time detail hint sits here, under the assign button it points
    // at; the row keeps its height free while the hint shows, so neither the
    // next row nor the end of the list covers it.
    Item {
        objectName: "hintRoom"
        width: root.width
        height: root.person.hintRoom
    }
    // The companion form folds out under the hand-over buttons.
    Loader {
        active: root.detail && root.person.distributeItem !== null
        width: root.width
        sourceComponent: TicketDistributeForm { form: root.person.distributeItem; width: root.width }
    }
    Loader {
        active: root.person.fellowItem !== null
        width: root.width
        sourceComponent: TicketFellowCell { cell: root.person.fellowItem; width: root.width }
    }
    Item { width: 1; height: root.person.bundleItem ? 8 : 0 }
    Loader {
        active: root.person.bundleItem !== null
        width: root.width
        sourceComponent: TicketBundleCell { cell: root.person.bundleItem; width: root.width }
    }
    Item { width: 1; height: root.person.kenmenItem ? 8 : 0 }
    Loader {
        active: root.person.kenmenItem !== null
        width: root.width
        sourceComponent: TicketKenmenCell { cell: root.person.kenmenItem; width: root.width }
    }
}
