import QtQuick
import Tessera.Behaviour as B

B.ScreenLoginSmsIos {
    id: root
    property var panel
    property var screen
    width: 750
    height: parent ? parent.height : 1624
    header: login.header
    scroll: login.body
    safeAreaHeaders: [login.header, login.body]

    LoginLayout {
        id: login
        anchors.fill: parent
        screen: root
        showContact: false
    }
}
