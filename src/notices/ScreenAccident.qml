import QtQuick
import "../core/dialogs"

// The outage dialog: the explanation with a button to go on, then the
// masked passcode field and its set button, then the notice that the mode is on.
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334

    DimBackground { onTapped: root.dialog.BackgroundTapped() }

    DialogCard {
        id: card
        anchors.centerIn: undefined
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(20, (parent.height - height) / 2 - root.dialog.dialogY)
        DialogTitle { title: root.dialog.title; closeRoom: root.dialog.closeVisible ? 40 : 0 }

        // Container0: what the mode is for, and the way on.
        DialogMessage {
            visible: root.dialog.pane0Visible
            text: root.dialog.message
        }
        DialogButton {
            objectName: "EndBtn"
            visible: root.dialog.pane0Visible
            title: root.dialog.endBtnTitle
            onTapped: root.dialog.goSetPassword()
        }

        // Container1: the passcode.
        DialogMessage {
            objectName: "Message1"
            visible: root.dialog.pane1Visible
            opacity: root.dialog.message1Visible ? 1 : 0
            text: root.dialog.message1
        }
        Rectangle {
            id: codeBox
            objectName: "Code"
            visible: root.dialog.pane1Visible
            width: parent.width
            height: 104
            radius: 12
            color: "#F5F5F5"
            border.color: input.activeFocus ? "#0074BE" : "#CDCDCD"
            border.width: 2
            transform: Translate { x: root.dialog.codeShakeX }
            TextInput {
                id: input
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignHCenter
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 40
                font.letterSpacing: 4
                echoMode: TextInput.Password
                passwordCharacter: "●"
                inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                maximumLength: 13
                text: root.dialog.code
                onTextChanged: {
                    const cleaned = root.dialog.TelTextChangedPC(text)
                    if (cleaned !== text) text = cleaned
                }
                onActiveFocusChanged: activeFocus ? root.dialog.TapCodeNum() : root.dialog.KeyboardClosed()
                Keys.onReturnPressed: root.dialog.SubmitCode()
                Keys.onEnterPressed: root.dialog.SubmitCode()
                Accessible.role: Accessible.EditableText
                Accessible.name: root.dialog.placeholderText
            }
            Text {
                objectName: "Placefolder"
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                visible: root.dialog.placeholderVisible
                text: root.dialog.placeholderText
                textFormat: Text.PlainText
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 30
                color: "#9E9E9E"
                Accessible.ignored: true
            }
        }
        DialogButton {
            objectName: "PWSetBtn"
            visible: root.dialog.pane1Visible
            title: root.dialog.setBtnTitle
            enabled: root.dialog.setBtnEnabled
            opacity: enabled ? 1 : 0.4
            onTapped: root.dialog.SubmitCode()
        }

        // Shown once the mode is on.
        DialogMessage {
            objectName: "ModeDuringText"
            visible: root.dialog.modeDuringVisible
            text: root.dialog.modeDuringText
        }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        onTapped: root.dialog.CloseTapped()
    }

    // InputScreen: the veil above the keyboard; a tap puts the keyboard away.
    MouseArea {
        objectName: "InputScreen"
        anchors.fill: parent
        visible: root.dialog.inputScreenVisible
        z: -1
        onClicked: { input.focus = false; root.dialog.HideKeybord() }
        Accessible.ignored: true
    }
}
