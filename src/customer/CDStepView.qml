import QtQuick
import "../ui"

// One step of the customer-data modal: a scrolling column with the step's
// title, its content and the primary button at the end.
Flickable {
    id: root
    property QtObject modal
    property string title
    property string primaryTitle
    property bool primaryEnabled: true
    default property alias content: body.data
    width: 750
    contentHeight: column.height + 80
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 40
        y: 40
        width: 670
        spacing: 28
        JaLabel {
            width: parent.width
            text: root.title
            font.pixelSize: 36
            font.bold: true
            Accessible.role: Accessible.Heading
        }
        Column {
            id: body
            width: parent.width
            spacing: 28
        }
        ButtonText2 {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 560
            title: root.primaryTitle
            visible: root.primaryTitle.length > 0
            backgroundColor: root.primaryEnabled ? "#0074BE" : "#B4B4B4"
            onClicked: root.modal.PrimaryTapped()
        }
    }
}
