import QtQuick
import "../ui"

// The customer-data modal: header, progress bar, the step views side by side
// (the entering one slides in over 0.25 s), the footer with back and close;
// the date and prefecture buttons open the drum-roll picker above it. The
// header and the footer keep clear of the display's insets; while a text form
// is edited the steps end where the on-screen keyboard begins (a grey
// stand-in where the system draws none).
Item {
    id: root
    property QtObject dialog
    width: 750
    height: 1334
    readonly property int step: dialog ? dialog.step : 0
    readonly property int leaving: dialog ? dialog.leavingStep : 0
    readonly property real slide: dialog ? dialog.slide : 0

    function viewX(s) {
        if (s === step) return slide * 750
        if (s === leaving) return slide > 0 ? (slide - 1) * 750 : (slide + 1) * 750
        return 750
    }
    function viewVisible(s) { return s === step || (s === leaving && slide !== 0) }
    // Layout units the open keyboard covers, from the bottom edge.
    readonly property real keyboardRoom: dialog && dialog.keyboardOpen && height > 0 ? dialog.keyboardRoom(root) : 0

    Rectangle {
        id: sheet
        width: parent.width
        height: parent.height
        y: root.dialog ? root.dialog.offset * root.height : 0
        color: "#F5F5F5"
        // Taps stay in the modal; the blocker itself is nothing to read.
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        Rectangle {
            id: header
            width: parent.width
            height: 104 + (root.dialog ? root.dialog.topInset : 0)
            color: "#FFFFFF"
            JaLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height - 104 + (104 - height) / 2
                text: root.dialog ? root.dialog.title : ""
                font.pixelSize: 32
                font.bold: true
                Accessible.role: Accessible.Heading
            }
        }
        Item {
            id: progress
            anchors.top: header.bottom
            width: parent.width
            height: 60
            readonly property real filled: root.dialog ? Math.min(width, root.dialog.progressWidth) : 0
            // Step k's label stands just before where the bar ends at step k.
            function labelX(k, w) { return Math.max(12, 60.25 + 139.5 * k - w / 2) }
            Rectangle { width: parent.width; height: 48; color: "#DCDCDC" }
            Repeater {
                model: root.dialog ? root.dialog.progressTitles : []
                delegate: JaLabel {
                    required property int index
                    required property string modelData
                    x: progress.labelX(index, width); height: 48
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                    text: modelData; font.pixelSize: 22; color: "#707070"
                    opacity: root.dialog ? root.dialog.progressLabelOpacity : 1
                    Accessible.ignored: true
                }
            }
            // The blue part, with its labels in white.
            Item {
                width: progress.filled; height: 48
                clip: true
                Rectangle { anchors.fill: parent; color: "#0074BE" }
                Repeater {
                    model: root.dialog ? root.dialog.progressTitles : []
                    delegate: JaLabel {
                        required property int index
                        required property string modelData
                        x: progress.labelX(index, width); height: 48
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        text: modelData; font.pixelSize: 22; color: "#FFFFFF"
                        font.bold: root.dialog && modelData === root.dialog.progressPointerTitle
                        opacity: root.dialog ? root.dialog.progressLabelOpacity : 1
                        Accessible.ignored: true
                    }
                }
            }
            // The pointer under the end of the bar.
            Rectangle {
                visible: root.dialog ? root.dialog.progressPointerVisible : false
                x: progress.filled - width / 2; y: 48 - height / 2
                width: 20; height: 20; rotation: 45
                color: "#0074BE"
            }
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.dialog ? root.dialog.text("CustomerDatProgressName") : ""
            Accessible.description: root.dialog ? root.dialog.progressPointerTitle : ""
        }

        Item {
            id: steps
            anchors.top: progress.bottom
            anchors.bottom: footer.top
            anchors.bottomMargin: Math.max(0, root.keyboardRoom - footer.height)
            width: parent.width
            clip: true

            CDStepView {
                modal: root.dialog
                height: steps.height
                x: root.viewX(2); visible: root.viewVisible(2)
                title: root.dialog ? root.dialog.emailTitle : ""
                primaryTitle: root.dialog ? root.dialog.text("CustomerDatEmailBtnTitle") : ""
                primaryEnabled: root.dialog ? root.dialog.primaryEnabled : false
                JaLabel { width: parent.width; text: root.dialog ? root.dialog.emailSentence : "" }
                CDForm { form: root.dialog ? root.dialog.emailForm : null }
            }
            CDStepView {
                modal: root.dialog
                height: steps.height
                x: root.viewX(3); visible: root.viewVisible(3)
                title: root.dialog ? root.dialog.text("CustomerDatPasscodeTitle") : ""
                primaryTitle: root.dialog ? root.dialog.text("CustomerDatPasscodeBtnTitle") : ""
                primaryEnabled: root.dialog ? root.dialog.primaryEnabled : false
                JaLabel { width: parent.width; text: root.dialog ? root.dialog.email : ""; font.bold: true }
                ButtonText2 {
                    width: 360; height: 104
                    title: root.dialog ? root.dialog.text("CustomerDatPasscodeEmailChange") : ""
                    backgroundColor: "#FFFFFF"; titleColor: "#0074BE"; fontSize: 26
                    onClicked: root.dialog.ChangeEmailTapped()
                }
                JaLabel { width: parent.width; text: root.dialog ? root.dialog.text("CustomerDatPasscodeSentence0") : "" }
                JaLabel { width: parent.width; color: "#D0021B"; text: root.dialog ? root.dialog.text("CustomerDatPasscodeCaution0") : "" }
                CDForm { form: root.dialog ? root.dialog.passcodeForm : null }
                JaLabel { width: parent.width; font.bold: true; text: root.dialog ? root.dialog.text("CustomerDatPasscodeTitle1") : "" }
                JaLabel { width: parent.width; text: root.dialog ? root.dialog.text("CustomerDatPasscodeSentence1") : "" }
            }
            CDStepView {
                modal: root.dialog
                height: steps.height
                x: root.viewX(4); visible: root.viewVisible(4)
                title: root.dialog ? root.dialog.text("CustomerDatInputTitle") : ""
                primaryTitle: root.dialog ? root.dialog.text("CustomerDatInputBtnTitle") : ""
                primaryEnabled: root.dialog ? root.dialog.primaryEnabled : false
                JaLabel { width: parent.width; text: root.dialog ? root.dialog.text("CustomerDatInputLead") : "" }
                CDInfoRow { label: root.dialog ? root.dialog.text("CustomerDatInputPhoneNumLabel") : ""; value: root.dialog ? root.dialog.phone : "" }
                CDInfoRow { label: root.dialog ? root.dialog.text("CustomerDatInfoEmailLabel") : ""; value: root.dialog ? root.dialog.email : "" }
                Row {
                    width: parent.width; spacing: 20
                    CDForm { width: 325; form: root.dialog ? root.dialog.nameLastForm : null }
                    CDForm { width: 325; anchors.bottom: parent.bottom; form: root.dialog ? root.dialog.nameFirstForm : null }
                }
                Row {
                    width: parent.width; spacing: 20
                    CDForm { width: 325; form: root.dialog ? root.dialog.kanaLastForm : null }
                    CDForm { width: 325; anchors.bottom: parent.bottom; form: root.dialog ? root.dialog.kanaFirstForm : null }
                }
                Row {
                    width: parent.width; spacing: 15
                    CDCallDrum { width: 250; picker: root.dialog ? root.dialog.yearPicker : null }
                    CDCallDrum { width: 195; anchors.bottom: parent.bottom; picker: root.dialog ? root.dialog.monthPicker : null }
                    CDCallDrum { width: 195; anchors.bottom: parent.bottom; picker: root.dialog ? root.dialog.dayPicker : null }
                }
                CDRadios { radios: root.dialog ? root.dialog.sexRadios : null }
                Row {
                    width: parent.width; spacing: 20
                    CDForm { width: 400; form: root.dialog ? root.dialog.postalForm : null }
                    ButtonText2 {
                        anchors.bottom: parent.bottom
                        width: 250; height: 104; fontSize: 26
                        title: root.dialog ? root.dialog.text("CustomerDatInputAddressBtnTitle") : ""
                        onClicked: root.dialog.AddressTapped()
                    }
                }
                CDCallDrum { width: 400; picker: root.dialog ? root.dialog.prefecturePicker : null }
                CDForm { form: root.dialog ? root.dialog.cityForm : null }
                CDForm { form: root.dialog ? root.dialog.townForm : null }
                CDForm { form: root.dialog ? root.dialog.buildingForm : null }
            }
            Repeater {
                // Verify (5), done (6) and menu (8) show the data the same way.
                model: [5, 6, 8]
                delegate: CDStepView {
                    required property int modelData
                    modal: root.dialog
                    height: steps.height
                    x: root.viewX(modelData); visible: root.viewVisible(modelData)
                    title: !root.dialog ? "" : modelData === 5 ? root.dialog.text("CustomerDatVerifyTitle0")
                         : modelData === 6 ? root.dialog.text("CustomerDatDoneTitle") : root.dialog.text("CustomerDatVerifyTitle1")
                    primaryTitle: !root.dialog || modelData === 6 ? ""
                         : modelData === 5 ? root.dialog.text("CustomerDatVerifyBtnTitle") : root.dialog.text("CustomerDatMenuBtnEmailTitle")
                    JaLabel {
                        visible: modelData !== 5
                        width: parent.width; color: "#D0021B"
                        text: root.dialog ? root.dialog.text("CustomerDatCaution") : ""
                    }
                    Repeater {
                        model: root.dialog ? root.dialog.dataRows : []
                        delegate: CDInfoRow { required property var modelData; label: modelData.label; value: modelData.value }
                    }
                    ButtonText2 {
                        visible: modelData === 8
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 560; height: 104
                        title: root.dialog ? root.dialog.text("CustomerDatMenuBtnInputTitle") : ""
                        backgroundColor: "#FFFFFF"; titleColor: "#0074BE"
                        onClicked: root.dialog.MenuInputTapped()
                    }
                }
            }
            CDStepView {
                modal: root.dialog
                height: steps.height
                x: root.viewX(7); visible: root.viewVisible(7)
                title: root.dialog ? root.dialog.text("CustomerDatIdentTitle") : ""
                primaryTitle: root.dialog ? root.dialog.text("CustomerDatIdentConfirmTitle") : ""
                primaryEnabled: root.dialog ? root.dialog.primaryEnabled : false
                JaLabel { width: parent.width; text: root.dialog ? root.dialog.text("CustomerDatIdentSentence") : "" }
                Row {
                    width: parent.width; spacing: 15
                    CDCallDrum { width: 250; picker: root.dialog ? root.dialog.yearPicker : null }
                    CDCallDrum { width: 195; anchors.bottom: parent.bottom; picker: root.dialog ? root.dialog.monthPicker : null }
                    CDCallDrum { width: 195; anchors.bottom: parent.bottom; picker: root.dialog ? root.dialog.dayPicker : null }
                }
                ButtonText2 {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 560; height: 104; fontSize: 26
                    title: root.dialog ? root.dialog.text("CustomerDatIdentReregiTitle") : ""
                    backgroundColor: "#FFFFFF"; titleColor: "#0074BE"
                    onClicked: root.dialog.ReregistrationTapped()
                }
            }
        }

        Rectangle {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            height: 136 + (root.dialog ? root.dialog.bottomInset : 0)
            color: "#FFFFFF"
            Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
            ButtonText2 {
                anchors.left: parent.left; anchors.leftMargin: 24
                y: 16
                width: 430; height: 104; fontSize: 26
                visible: root.dialog ? root.dialog.footerBackVisible : false
                title: root.dialog && root.dialog.footerBackTitle.length > 0 ? root.dialog.footerBackTitle : root.dialog.text("CustomerDatBackTitle")
                backgroundColor: "#FFFFFF"; titleColor: "#0074BE"
                onClicked: root.dialog.FooterBackTapped()
            }
            ButtonText2 {
                anchors.right: parent.right; anchors.rightMargin: 24
                y: 16
                width: 240; height: 104; fontSize: 26
                visible: root.dialog ? root.dialog.footerNextVisible : false
                title: root.dialog ? root.dialog.footerNextTitle : ""
                backgroundColor: "#707070"
                onClicked: root.dialog.FooterNextTapped()
            }
        }

        // The room the keyboard takes; on a phone the system's keyboard is there.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.keyboardRoom
            visible: root.dialog && root.dialog.keyboardStandIn && root.keyboardRoom > 0
            color: "#D1D3D9"
            MouseArea { anchors.fill: parent; Accessible.ignored: true }
        }
    }
}
