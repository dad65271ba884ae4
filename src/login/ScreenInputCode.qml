import QtQuick
import "../core/dialogs"

// The passcode dialog: a digits-only field and the button that checks it.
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
        y: (parent.height - height) / 2 - root.dialog.dialogY
        DialogTitle { title: root.dialog.title; closeRoom: root.dialog.closeVisible ? 40 : 0 }
        DialogMessage { text: root.dialog.message }
        Rectangle {
            width: parent.width
            height: 100
            radius: 12
            color: "#F5F5F5"
            border.color: input.activeFocus ? "#0074BE" : "#CDCDCD"
            border.width: 2
            transform: Translate { x: root.dialog.fieldShakeX }
            TextInput {
                id: input
                objectName: "CodeTB"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignHCenter
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 40
                font.letterSpacing: 4
                inputMethodHints: root.dialog.masked ? (Qt.ImhDialableCharactersOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText)
                                                     : Qt.ImhDialableCharactersOnly
                echoMode: root.dialog.masked ? TextInput.Password : TextInput.Normal
                text: root.dialog.fieldText
                onTextChanged: {
                    const cleaned = root.dialog.KeyboardTextChanged(text)
                    if (cleaned !== text) text = cleaned
                }
                onActiveFocusChanged: activeFocus ? root.dialog.OpenKeyboard() : root.dialog.KeyboardClosed()
                Accessible.role: Accessible.EditableText
                Accessible.name: "パスコード"
                Accessible.passwordEdit: root.dialog.masked
            }
            Text {
                objectName: "Placefolder"
                anchors.centerIn: parent
                visible: root.dialog.placeholderVisible
                text: "パスコードを入力"
                textFormat: Text.PlainText
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 30
                color: "#9E9E9E"
            }
        }
        DialogButton {
            objectName: "CodeBtn"
            title: root.dialog.primaryTitle
            enabled: root.dialog.codeButtonEnabled
            opacity: enabled ? 1 : 0.4
            onTapped: root.dialog.CodeBtnTapped()
        }
    }

    CloseButton {
        anchors.top: card.top
        anchors.right: card.right
        visible: root.dialog.closeVisible
        onTapped: root.dialog.CloseTapped()
    }

    // The tap-catcher above the keyboard.
    MouseArea {
        objectName: "InputScreen"
        anchors.fill: parent
        visible: root.dialog.inputScreenVisible && root.dialog.keyboardOpen
        z: -1
        onClicked: { input.focus = false; root.dialog.HideKeybord() }
        Accessible.ignored: true
    }
}
