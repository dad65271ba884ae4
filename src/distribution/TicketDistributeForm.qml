import QtQuick

// The fold-out companion form under a ticket cell: the companion's name and
// mobile number side by side, then (batch admission) the contacts button and
// the confirm button. Every tap target is at least 104 units high, 44 pixels
// on the narrowest phone. Single admission shows the companion chosen from
// the server's list; tapping it chooses again.
Item {
    id: root
    required property QtObject form
    width: 702
    height: root.form.height
    clip: true
    visible: height > 0

    component Field: Item {
        id: field
        property bool isName: true
        property string value
        property string placeholder
        property color iconColor
        property bool placeholderVisible
        property bool editable
        readonly property alias input: input
        width: 351
        height: 104
        Rectangle {
            anchors.fill: parent
            anchors.margins: 6
            radius: 12
            color: "#FFFFFF"
            border.width: input.activeFocus ? 4 : 2
            border.color: input.activeFocus ? "#0074BE" : "#CDCDCD"
        }
        // The person or phone icon, tinted while its field is edited.
        Rectangle {
            id: icon
            x: 22
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: field.isName ? 18 : 6
            color: "transparent"
            border.width: 4
            border.color: field.iconColor
            Accessible.ignored: true
        }
        TextInput {
            id: input
            anchors.left: icon.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: field.isName ? 56 : 20
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            verticalAlignment: TextInput.AlignVCenter
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 30
            color: "#171513"
            clip: true
            readOnly: !field.editable
            text: field.value
            inputMethodHints: field.isName ? Qt.ImhNone : Qt.ImhDialableCharactersOnly
            onActiveFocusChanged: {
                if (!field.editable) return
                if (activeFocus) { if (field.isName) root.form.TapName(); else root.form.TapPhoneNum() }
                else root.form.KeyboardClosed()
            }
            onTextEdited: if (field.isName) root.form.NameTextChanged(text); else root.form.TelTextChanged(text)
            onAccepted: focus = false
            Accessible.role: Accessible.EditableText
            Accessible.name: field.placeholder
            Connections {
                target: root.form
                function onTextWrittenBack(name, text) { if (name === field.isName && input.text !== text) input.text = text }
                function onKeyboardHidden() { input.focus = false }
            }
        }
        Text {
            anchors.fill: input
            verticalAlignment: Text.AlignVCenter
            visible: field.placeholderVisible
            text: field.placeholder
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 26
            color: "#A0A0A0"
            Accessible.ignored: true
        }
        // The honorific after the name, just past the name's own width.
        Text {
            objectName: "SamaText"
            visible: field.isName && !field.placeholderVisible
            x: input.x + Math.min(input.contentWidth, input.width) + 6
            anchors.verticalCenter: parent.verticalCenter
            text: root.form.samaText
            textFormat: Text.PlainText
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 30
            color: "#171513"
            Accessible.ignored: true
        }
        // Single admission: the field is a button that opens the companion picker.
        MouseArea {
            anchors.fill: parent
            enabled: !field.editable
            onClicked: if (field.isName) root.form.TapName(); else root.form.TapPhoneNum()
            Accessible.ignored: true
        }
    }

    component FormButton: Item {
        id: btn
        property string title
        property bool primary: false
        signal tapped()
        width: 351
        height: 104
        Rectangle {
            anchors.fill: parent
            anchors.margins: 6
            radius: height / 2
            color: !btn.enabled ? "#CDCDCD" : (btn.primary ? (area.pressed ? "#005186" : "#0074BE") : (area.pressed ? "#DAECF8" : "#FFFFFF"))
            border.width: btn.primary ? 0 : 2
            border.color: btn.enabled ? "#0074BE" : "#CDCDCD"
        }
        Text {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: btn.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            fontSizeMode: Text.Fit
            minimumPixelSize: 20
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 28
            font.bold: true
            color: btn.primary || !btn.enabled ? "#FFFFFF" : "#0074BE"
            Accessible.ignored: true
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: btn.tapped()
        }
        Accessible.role: Accessible.Button
        Accessible.name: btn.title
        Accessible.onPressAction: if (btn.enabled) btn.tapped()
    }

    Rectangle {
        anchors.fill: parent
        color: "#F4F8FB"
        Accessible.ignored: true
    }

    // Single admission: the chosen companion (name over number) and confirm.
    Row {
        visible: !root.form.isBatch
        y: 25
        Item {
            objectName: "NameBtn"
            width: 468
            height: 104
            Rectangle {
                anchors.fill: parent
                anchors.margins: 6
                radius: 12
                color: pickArea.pressed ? "#DAECF8" : "#FFFFFF"
                border.width: 2
                border.color: "#CDCDCD"
            }
            Column {
                anchors.left: parent.left
                anchors.leftMargin: 28
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: root.form.namePlaceholderVisible ? root.form.namePlaceholder : root.form.nameText + " " + root.form.samaText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 28
                    color: root.form.namePlaceholderVisible ? "#A0A0A0" : "#171513"
                }
                Text {
                    width: parent.width
                    text: root.form.telPlaceholderVisible ? root.form.telPlaceholder : root.form.telText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 24
                    color: root.form.telPlaceholderVisible ? "#A0A0A0" : "#757575"
                }
            }
            MouseArea {
                id: pickArea
                anchors.fill: parent
                onClicked: root.form.TapName()
            }
            Accessible.role: Accessible.Button
            Accessible.name: root.form.namePlaceholderVisible ? root.form.namePlaceholder : root.form.nameText + root.form.samaText
            Accessible.description: root.form.telText
            Accessible.onPressAction: root.form.TapName()
        }
        FormButton {
            width: 234
            primary: true
            enabled: root.form.confirmEnabled
            title: root.form.confirmTitle
            onTapped: root.form.Confirm()
        }
    }

    Row {
        id: fields
        objectName: "MyMask"
        visible: root.form.isBatch
        y: 0
        Field {
            objectName: "NameBtn"
            isName: true
            value: root.form.nameText
            placeholder: root.form.namePlaceholder
            placeholderVisible: root.form.namePlaceholderVisible
            iconColor: root.form.nameIconColor
            editable: root.form.isBatch
        }
        Field {
            objectName: "PhoneNumBtn"
            isName: false
            value: root.form.telText
            placeholder: root.form.telPlaceholder
            placeholderVisible: root.form.telPlaceholderVisible
            iconColor: root.form.telIconColor
            editable: root.form.isBatch
        }
    }

    Row {
        visible: root.form.isBatch
        y: 105
        anchors.right: parent.right
        FormButton {
            objectName: "ContainerShowList"
            visible: root.form.contactsVisible
            title: root.form.contactsTitle
            onTapped: root.form.ShowPhoneListSelector()
        }
        FormButton {
            objectName: "ConfirmBtn"
            primary: true
            enabled: root.form.confirmEnabled
            title: root.form.confirmTitle
            onTapped: root.form.Confirm()
        }
    }
}
