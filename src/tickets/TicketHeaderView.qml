import QtQuick
import Tessera.Behaviour as B
import "../ui"

// The performance header: the organiser's colour tag, title, date and times,
// venue. On the detail screen the header places the three blocks itself.
B.TicketHeader {
    id: root
    width: 750
    height: 400
    titleBlock: titleText
    dateBlock: dateText
    locationBlock: placeText
    Accessible.role: Accessible.Heading
    Accessible.name: root.accessibleName

    Rectangle {
        x: 24
        y: 112
        width: parent.width - 48
        height: parent.height - y - 8
        radius: 20
        color: "#FFFFFF"
        Rectangle {
            visible: root.tagVisible
            x: 0
            y: 20
            width: 14
            height: parent.height - 40
            color: root.tagColor
        }
    }
    JaLabel {
        id: titleText
        x: 16
        width: root.width - 2 * 56
        leftPadding: 40
        topPadding: 20
        text: root.title
        font.pixelSize: 40
        font.bold: true
        Accessible.ignored: true
    }
    JaLabel {
        id: dateText
        width: root.width - 2 * 56
        leftPadding: 40
        text: root.dateText
        color: "#005186"
        font.pixelSize: 32
        font.bold: true
        wrapMode: root.datePlain ? Text.NoWrap : Text.Wrap
        Accessible.ignored: true
    }
    JaLabel {
        id: placeText
        width: root.width - 2 * 56
        leftPadding: 40
        text: root.location
        color: "#757575"
        font.pixelSize: 28
        Accessible.ignored: true
    }
}
