import QtQuick
import "../ui"

// The layout the three login screens share: header, the number being
// verified with its change and read-again buttons, the send and next
// buttons, the notices, the tutorial button, the aid, and the tutorial.
Item {
    id: root
    required property var screen
    property bool showContact: false
    property alias header: header
    property alias body: body
    readonly property bool hasNumber: screen.phoneNumVisible

    Rectangle { anchors.fill: parent; color: "#FFFFFF" }
    Rectangle { width: parent.width; height: header.y + header.height; color: "#0074BE" }

    Header {
        id: header
        objectName: "header"
        width: parent.width
        menuVisible: false
        hasTitleLabel: true
    }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.topMargin: 112
        contentHeight: column.height + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 50
            y: 40
            width: 650
            spacing: 32

            JaLabel {
                width: parent.width
                visible: root.screen.subTitleVisible && root.screen.subTitleText !== ""
                text: root.screen.subTitleText
                font.pixelSize: 32
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }

            // The number being verified.
            Rectangle {
                width: parent.width
                height: 150
                visible: root.hasNumber
                radius: 16
                color: "#F5F5F5"
                Text {
                    x: 32
                    y: 20
                    text: "電話番号"
                    textFormat: Text.PlainText
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 26
                    color: "#757575"
                }
                Text {
                    id: phoneNum
                    objectName: "PhoneNumText"
                    x: 32
                    y: 62
                    width: parent.width - (change.visible ? change.width + 72 : 64)
                    text: root.screen.phoneNumText !== "" ? root.screen.phoneNumText : "―"
                    textFormat: Text.PlainText
                    font.family: "Noto Sans CJK JP"
                    font.pixelSize: 48
                    font.bold: true
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 28
                    color: "#212121"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "電話番号 " + (root.screen.phoneNumText !== "" ? root.screen.phoneNumText : "未取得")
                }
                LoginButton {
                    id: change
                    objectName: "BtnChange"
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 140
                    height: 104
                    filled: false
                    fontSize: 28
                    visible: root.screen.changeVisible
                    active: root.screen.changeEnabled
                    title: root.screen.changeButtonTitle
                    onTapped: root.screen.ShowPhoneNumSelector()
                }
            }

            LoginButton {
                objectName: "BtnGetPhoneNum"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.screen.getPhoneNumVisible
                filled: false
                title: "電話番号を読み取る"
                onTapped: root.screen.GetPhoneNumberAndroid()
            }

            JaLabel {
                width: parent.width
                text: root.screen.notices.length > 0 ? root.screen.notices[0] : ""
                visible: text !== ""
            }

            LoginButton {
                objectName: "SendButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 600
                title: root.screen.sendButtonTitle
                active: root.screen.sendEnabled
                onTapped: root.screen.SendTapped()
            }

            JaLabel {
                width: parent.width
                text: root.screen.notices.length > 1 ? root.screen.notices[1] : ""
                visible: text !== ""
                color: "#424242"
            }

            LoginButton {
                objectName: "NextButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 600
                title: root.screen.nextButtonTitle
                active: root.screen.nextEnabled
                onTapped: root.screen.Next()
            }

            JaLabel {
                width: parent.width
                text: root.screen.notices.length > 2 ? root.screen.notices[2] : ""
                visible: text !== ""
                font.pixelSize: 24
                color: "#757575"
            }

            Item {
                width: parent.width
                height: Math.max(noticeHere.height, notice3.implicitHeight)
                visible: notice3.text !== ""
                JaLabel {
                    id: notice3
                    width: parent.width - noticeHere.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.screen.notices.length > 3 ? root.screen.notices[3] : ""
                    font.pixelSize: 24
                    color: "#757575"
                }
                LoginButton {
                    id: noticeHere
                    objectName: "BtnNoticeHere"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 190
                    height: 104
                    filled: false
                    fontSize: 26
                    title: "こちら"
                    onTapped: root.screen.NoticeHere()
                }
            }

            LoginButton {
                objectName: "ContactBtn"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.showContact
                filled: false
                title: root.showContact ? root.screen.contactButtonTitle : ""
                onTapped: root.screen.Contact()
            }

            LoginButton {
                objectName: "ShowTutorialBtn"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.screen.showTutorialBtnVisible
                filled: false
                title: "ログインの手順を見る"
                onTapped: root.screen.ShowTutorialAgain()
            }

            Text {
                objectName: "AidCode"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: text !== ""
                text: root.screen.aidCode
                textFormat: Text.PlainText
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 22
                color: "#9E9E9E"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The tutorial's pages are built only while it shows (a holder who has
    // seen it never has them built).
    Loader {
        anchors.fill: parent
        active: root.screen.tutorial ? root.screen.tutorial.visible : false
        sourceComponent: LoginTutorialView {
            tutorial: root.screen.tutorial
            safeTop: header.y
        }
    }
}
