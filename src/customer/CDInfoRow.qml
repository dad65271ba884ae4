import QtQuick
import "../ui"

// A row of the customer-data view: label above, value below; read as one item.
Column {
    id: root
    property string label
    property string value
    width: parent ? parent.width : 670
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: label + "、" + value
    JaLabel { width: parent.width; text: root.label; font.pixelSize: 24; color: "#707070"; Accessible.ignored: true }
    JaLabel { width: parent.width; text: root.value; font.pixelSize: 30; Accessible.ignored: true }
    Rectangle { width: parent.width; height: 3; color: "#DCDCDC" }
}
