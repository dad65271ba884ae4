import QtQuick

// One row of a modal window, drawn by its kind.
Item {
    id: root
    property QtObject row
    readonly property string kind: row ? row.kind : ""
    width: 750
    // A long label wraps (up to three lines) and the row grows with it.
    height: kind === "header" ? headerColumn.height + 24 : Math.max(120, label.height + 40)

    // Group header, with its sentence when there is one.
    Column {
        id: headerColumn
        visible: root.kind === "header"
        x: 40
        y: 24
        width: parent.width - 80
        spacing: 8
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: root.row ? root.row.label : ""
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 26
            font.bold: true
            color: "#0074BE"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        JaLabel {
            width: parent.width
            visible: root.kind === "header" && root.row.sentence.length > 0
            text: root.kind === "header" ? root.row.sentence : ""
            font.pixelSize: 24
            color: "#616161"
        }
    }

    Rectangle {
        visible: root.kind !== "header"
        anchors.fill: parent
        color: "#FFFFFF"
        Rectangle { anchors.bottom: parent.bottom; x: 40; width: parent.width - 40; height: 1; color: "#E0E0E0" }
        JaLabel {
            id: label
            x: 40
            width: parent.width - 80 - (root.kind === "value" ? valueText.implicitWidth + 24 : 200)
            anchors.verticalCenter: parent.verticalCenter
            text: root.row ? root.row.label : ""
            maximumLineCount: 3
            elide: Text.ElideRight
            lineHeight: 1.0
            color: "#212121"
            Accessible.name: root.kind === "value" ? root.row.label + " " + valueText.text : (root.row ? root.row.label : "")
        }
        Text {
            id: valueText
            visible: root.kind === "value"
            anchors.right: parent.right
            anchors.rightMargin: 40
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.kind === "value" ? root.row.value : ""
            font.family: "Noto Sans CJK JP"
            font.pixelSize: 28
            color: "#616161"
        }
        // Switch.
        Rectangle {
            visible: root.kind === "switch"
            anchors.right: parent.right
            anchors.rightMargin: 40
            anchors.verticalCenter: parent.verticalCenter
            width: 100
            height: 56
            radius: 28
            color: root.kind === "switch" && root.row.on ? "#0074BE" : "#BDBDBD"
            Accessible.role: Accessible.CheckBox
            Accessible.name: root.row ? root.row.label : ""
            Accessible.checkable: true
            Accessible.checked: root.kind === "switch" && root.row.on
            Accessible.onPressAction: root.row.Toggle()
            Accessible.onToggleAction: root.row.Toggle()
            Rectangle {
                width: 48; height: 48; radius: 24
                y: 4
                x: root.kind === "switch" && root.row.on ? 48 : 4
                color: "#FFFFFF"
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -20
                onClicked: root.row.Toggle()
            }
        }
        // Button.
        Rectangle {
            visible: root.kind === "button"
            anchors.right: parent.right
            anchors.rightMargin: 32
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(160, buttonText.implicitWidth + 48)
            height: 104
            radius: 52
            color: root.kind === "button" && root.row.btnActive ? (buttonArea.pressed ? "#005186" : "#0074BE") : "#FFFFFF"
            border.color: "#0074BE"
            border.width: 3
            Accessible.role: Accessible.Button
            Accessible.name: root.kind === "button" ? root.row.label + " " + root.row.btnTitle : ""
            Accessible.onPressAction: root.row.BtnJob()
            Text {
                id: buttonText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.kind === "button" ? root.row.btnTitle : ""
                font.family: "Noto Sans CJK JP"
                font.pixelSize: 26
                font.bold: true
                color: root.kind === "button" && root.row.btnActive ? "#FFFFFF" : "#0074BE"
            }
            MouseArea { id: buttonArea; anchors.fill: parent; onClicked: root.row.BtnJob() }
        }
    }
}
