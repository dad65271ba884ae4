import QtQuick
import Tessera.Behaviour as B
import "../ui"

// The holder's home: header, news, then the performances grouped by day
// (UsedScreen.qml is the same layout in Used mode).
B.ScreenTop {
    id: topScreen
    property var panel
    property var screen
    width: 750
    height: parent ? parent.height : 1624
    header: header
    scroll: list
    listView: list
    balloonTemplate: balloonComponent
    safeAreaHeaders: [header, list]
    safeAreaFooters: [list]

    Rectangle {
        anchors.fill: parent
        color: "#E5E5E5"
    }
    // The status bar area above the header keeps the header's colour.
    Rectangle {
        width: parent.width
        height: header.y + header.height
        color: "#0074BE"
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.topMargin: 112
        anchors.bottomMargin: 0
        clip: true
        model: topScreen.model
        cacheBuffer: 400
        spacing: 24
        boundsBehavior: Flickable.StopAtBounds
        onContentYChanged: topScreen.OnScrollValueChanged(height, contentHeight, contentY - originY)

        header: Column {
            width: list.width
            Item { width: 1; height: 24 }
            // Made once there is news to show.
            Loader {
                width: list.width
                active: topScreen.newsVisible && !topScreen.isUsed
                visible: active
                sourceComponent: TopNewsArea {
                    width: list.width
                    host: topScreen
                }
            }
            Item {
                width: list.width
                height: topScreen.listPaddingTop
            }
            Item { width: 1; height: 0 }
        }
        footer: Item { width: list.width; height: 48 }

        // Rows that scroll away keep their delegates for the rows that come,
        // which then only show another cell. The row object is handed over at
        // creation and at each reuse, never as the null that a dropped row's
        // role data turns to before its delegate goes; a delegate set aside
        // shows the empty cell (or, for the rare message, nothing), since what
        // it showed may be deleted meanwhile.
        reuseItems: true
        delegate: Loader {
            id: row
            required property var cell
            required property int kind
            property int shownKind: -1
            x: 24
            width: list.width - 48
            function show() {
                if (!cell)
                    return
                if (kind !== shownKind) {
                    shownKind = kind
                    setSource(kind === B.PerformanceListModel.Message ? "TopNoTicketMessage.qml" : "PerformanceCell.qml",
                              { "cell": cell })
                } else if (item && item.cell !== cell) {
                    item.cell = cell
                }
            }
            Component.onCompleted: show()
            ListView.onReused: {
                visible = true
                show()
            }
            ListView.onPooled: {
                visible = false
                if (shownKind === B.PerformanceListModel.Cell) {
                    item.cell = topScreen.model.blank
                } else {
                    shownKind = -1
                    source = ""
                }
            }
        }
    }

    // A sideways drag pulls the neighbouring scene in (Used lies left of Top).
    B.SwipeTransitoinAndPinchScale {
        id: swipe
        thisScene: topScreen.isUsed ? B.MarouScene.Used : B.MarouScene.Top
    }
    DragHandler {
        target: null
        yAxis.enabled: false
        onActiveChanged: active ? swipe.SwipeStartJob() : swipe.SwipeEnd()
        onTranslationChanged: swipe.UpdateMoveTransitionPixels(translation.x)
    }

    ScrollAndShowShadow {
        y: list.y
        width: parent.width
        flickable: list
    }

    Header {
        id: header
        y: 0
        Component.onCompleted: SetTitle(topScreen.panel ? topScreen.panel.title : "")
    }

    Component {
        id: balloonComponent
        // Narrow enough to stay left of the cell's buttons.
        BalloonHint { width: 470 }
    }
}
