import QtQuick

// A rounded rectangle that the software renderer draws without hairline
// seams: scaled, that renderer fills a rounded rectangle in strips that leave
// a seam between them, but under a rotation it paints the rectangle whole.
// A thousandth of a degree does that and is invisible.
Rectangle {
    rotation: GraphicsInfo.api === GraphicsInfo.Software ? 0.001 : 0
}
