import QtQuick
import "../ui"

// The four tutorial pages side by side; the strip slides by one page width.
Item {
    id: root
    property var tutorial
    property real safeTop: 0
    readonly property var t: tutorial ? tutorial.texts : ({})
    visible: tutorial && tutorial.visible
    opacity: tutorial ? tutorial.opacity : 0

    Rectangle { anchors.fill: parent; color: "#FFFFFF" }
    MouseArea { anchors.fill: parent; Accessible.ignored: true }   // nothing reaches the screen below

    component PageTitle: JaLabel {
        width: parent.width
        font.pixelSize: 38
        font.bold: true
        color: "#0074BE"
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
    }
    component PageText: JaLabel {
        width: parent.width
        font.pixelSize: 30
    }
    // A picture of the login screen's button, with its caption.
    component ButtonSample: Column {
        property string name
        property real underline: 216
        width: parent.width
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 480
            height: 96
            radius: 48
            color: "#0074BE"
            Text {
                anchors.centerIn: parent
                text: parent.parent.name
                textFormat: Text.PlainText
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 32
                font.bold: true
                color: "#FFFFFF"
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.t.buttonCaption
            textFormat: Text.PlainText
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 24
            color: "#757575"
        }
    }

    Item {
        id: viewport
        anchors.fill: parent
        anchors.topMargin: root.safeTop + 40
        anchors.bottomMargin: 40
        clip: true

        Row {
            id: pages
            objectName: "Pages"
            x: root.tutorial ? root.tutorial.pagesX : 0
            height: parent.height

            // Page 0: what the sign-in needs.
            Item {
                width: root.tutorial ? root.tutorial.pageWidth : 750
                height: pages.height
                Flickable {
                    anchors.fill: parent
                    anchors.bottomMargin: footer0.height + 24
                    contentHeight: col0.height + 40
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: col0
                        x: (parent.width - width) / 2
                        width: 650
                        spacing: 28
                        PageTitle { text: root.t.p0Title0 }
                        PageText { text: root.t.p0Explain0 }
                        PageTitle { text: root.t.p0Title1; font.pixelSize: 32 }
                        PageText { text: root.t.p0Explain1 }
                        PageText { text: root.t.p0Explain2 }
                        LoginButton {
                            anchors.horizontalCenter: parent.horizontalCenter
                            filled: false
                            title: root.t.p0Guide
                            onTapped: root.tutorial.GuideLink()
                        }
                    }
                }
                TutorialFooter { id: footer0; page: 0 }
            }

            // Page 1: the send button.
            Item {
                width: root.tutorial ? root.tutorial.pageWidth : 750
                height: pages.height
                Flickable {
                    anchors.fill: parent
                    anchors.bottomMargin: footer1.height + 24
                    contentHeight: col1.height + 40
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: col1
                        objectName: "Page1UpperContainerRT"
                        x: (parent.width - width) / 2
                        width: 650
                        spacing: 28
                        visible: root.tutorial && root.tutorial.upperContainerVisible
                        PageTitle { text: root.t.p1Title0 }
                        PageText { text: root.t.p1Explain0 }
                        ButtonSample { name: root.t.p1SendName }
                        PageText {
                            text: root.t.p1Explain1 + "「" + root.t.p1SendName + "」" + root.t.p1Explain2
                        }
                        Rectangle {
                            objectName: "Page1SendSMSUnderlineRT"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: root.tutorial ? root.tutorial.sendUnderlineWidth : 216
                            height: 4
                            color: "#0074BE"
                        }
                    }
                }
                TutorialFooter { id: footer1; page: 1 }
            }

            // Page 2: the next button.
            Item {
                width: root.tutorial ? root.tutorial.pageWidth : 750
                height: pages.height
                Flickable {
                    anchors.fill: parent
                    anchors.bottomMargin: footer2.height + 24
                    contentHeight: col2.height + 40
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: col2
                        x: (parent.width - width) / 2
                        width: 650
                        spacing: 28
                        PageTitle { text: root.t.p2Title0 }
                        PageText { text: root.t.p2Explain0 }
                        ButtonSample { name: root.t.p2NextName }
                        PageText { text: "「" + root.t.p2NextName + "」" + root.t.p2Explain1 }
                    }
                }
                TutorialFooter { id: footer2; page: 2 }
            }

            // Page 3: confirm and begin.
            Item {
                width: root.tutorial ? root.tutorial.pageWidth : 750
                height: pages.height
                Column {
                    x: (parent.width - width) / 2
                    width: 650
                    spacing: 40
                    PageText { text: root.t.p3Explain0 }
                    Rectangle {
                        id: check
                        objectName: "Page3CheckBtn"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 560
                        height: 104
                        radius: 16
                        color: "#F5F5F5"
                        Row {
                            anchors.centerIn: parent
                            spacing: 20
                            Rectangle {
                                width: 48
                                height: 48
                                radius: 8
                                anchors.verticalCenter: parent.verticalCenter
                                color: root.tutorial && root.tutorial.checked ? "#0074BE" : "#FFFFFF"
                                border.color: "#0074BE"
                                border.width: 3
                                Text {
                                    anchors.centerIn: parent
                                    text: "✓"
                                    visible: root.tutorial && root.tutorial.checked
                                    color: "#FFFFFF"
                                    font.pixelSize: 36
                                    font.bold: true
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.t.p3Check
                                textFormat: Text.PlainText
                                font.family: "Noto Sans CJK JP"
                                font.pixelSize: 30
                                color: "#212121"
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: root.tutorial.ToggleCheck() }
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: root.t.p3Check
                        Accessible.checkable: true
                        Accessible.checked: root.tutorial ? root.tutorial.checked : false
                        Accessible.onPressAction: root.tutorial.ToggleCheck()
                        Accessible.onToggleAction: root.tutorial.ToggleCheck()
                    }
                    LoginButton {
                        objectName: "Page3EndTutorialBtn"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 600
                        title: root.t.p3End
                        active: root.tutorial ? root.tutorial.endEnabled : false
                        onTapped: root.tutorial.EndTutorial()
                    }
                    LoginButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 300
                        height: 104
                        filled: false
                        fontSize: 28
                        title: "戻る"
                        onTapped: root.tutorial.Back()
                    }
                }
            }
        }
    }

    component TutorialFooter: Column {
        property int page
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 650
        spacing: 16
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                model: 4
                Rectangle {
                    width: 16; height: 16; radius: 8
                    color: index === root.tutorial.pageNum ? "#0074BE" : "#CDCDCD"
                }
            }
        }
        LoginButton {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 600
            title: root.t.next
            onTapped: root.tutorial.Next()
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.t.nextHint
            textFormat: Text.PlainText
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 24
            color: "#757575"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            LoginButton {
                visible: page > 0
                width: 240
                height: 104
                filled: false
                fontSize: 28
                title: "戻る"
                onTapped: root.tutorial.Back()
            }
            LoginButton {
                width: 240
                height: 104
                filled: false
                fontSize: 28
                title: "スキップ"
                onTapped: root.tutorial.Skip()
            }
        }
    }
}
