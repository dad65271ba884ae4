import QtQuick
import "../ui"

// One step of the customer-data modal: a scrolling column with the step's
// title, its content and the primary button at the end. While a form of the
// step is edited, the content moves so that the form (and the button, when
// both fit) stands in the part the on-screen keyboard leaves free.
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

    readonly property QtObject editedForm: modal && visible ? modal.editedForm : null
    onEditedFormChanged: Qt.callLater(keepEditedInView)
    // The columns lay out before the frame is drawn: look again once they have.
    onContentHeightChanged: Qt.callLater(keepEditedInView)
    onHeightChanged: {
        contentY = Math.max(0, Math.min(contentY, contentHeight - height))
        Qt.callLater(keepEditedInView)
    }

    function formItem(item, form) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.form === form) return child
            const inner = formItem(child, form)
            if (inner) return inner
        }
        return null
    }
    function keepEditedInView() {
        if (!root.editedForm || !root.modal) return
        const item = formItem(column, root.editedForm)
        if (!item) return
        const top = item.mapToItem(root.contentItem, 0, 0).y
        const bottom = top + item.height
        const buttonBottom = primary.visible ? primary.mapToItem(root.contentItem, 0, primary.height).y : bottom
        root.contentY = root.modal.contentYKeepingInView(root.contentY, top, bottom, buttonBottom, root.height,
                                                         root.contentHeight)
    }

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
            id: primary
            anchors.horizontalCenter: parent.horizontalCenter
            width: 560
            height: 104
            title: root.primaryTitle
            visible: root.primaryTitle.length > 0
            backgroundColor: root.primaryEnabled ? "#0074BE" : "#B4B4B4"
            onClicked: root.modal.PrimaryTapped()
        }
    }
}
