#pragma once
// The QR image of a QR-admitted ticket: the text is encoded as a QR code
// (the encoder's defaults: error correction L, a quiet zone of four modules)
// into a 256 x 256 picture, of which the central 216 x 216 pixels are shown.

#include <QImage>
#include <QString>

#include <vector>

namespace QRCode {

constexpr int ImageSize = 256;
constexpr int ShownCut = 20;  // pixels cut off on each side for the picture shown
constexpr int QuietZone = 4;  // modules

// The full 256 x 256 image (black modules on white); a null image when the
// text cannot be encoded.
QImage Encode(const QString& text);
// The picture shown: the central 216 x 216 pixels of Encode(text).
QImage EncodeShown(const QString& text);
// The modules of the symbol (row by row, true = dark) and its width, as the
// encoder made them (tests read the image back against it).
bool Modules(const QString& text, int* width, std::vector<bool>* dark);

}  // namespace QRCode
