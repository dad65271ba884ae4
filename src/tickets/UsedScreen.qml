import QtQuick

// The used tickets: the top screen's layout in Used mode.
TopScreen {
    isUsed: true
}
