/*
 * Encodes text with libqrencode into a plain grid of modules, which Modules returns as it is and
 * Encode scales into a fixed-size greyscale picture. EncodeShown then crops that picture. Failure
 * passes upwards as false or a null image.
 */
#include "entrance/QRCode.h"

#include <qrencode.h>

#include <memory>
#include <vector>

namespace QRCode {

namespace {

struct Symbol {
  int width = 0;
  std::vector<bool> dark;
};

bool encode(const QString& text, Symbol* out) {
  const QByteArray utf8 = text.toUtf8();
  // Empty text is refused before the encoder sees it.
  if (utf8.isEmpty()) return false;
  // Version 0: the smallest that fits; the encoder picks the modes.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  if (!code) return false;
  out->width = code->width;
  out->dark.resize(size_t(code->width) * size_t(code->width));
  // The lowest bit of each encoder byte is the colour; the others carry information about the
  // module's role.
  for (size_t i = 0; i < out->dark.size(); ++i) out->dark[i] = (code->data[i] & 1) != 0;
  return true;
}

}  // namespace

bool Modules(const QString& text, int* width, std::vector<bool>* dark) {
  Symbol s;
  if (!encode(text, &s)) return false;
  *width = s.width;
  *dark = std::move(s.dark);
  return true;
}

QImage Encode(const QString& text) {
  Symbol s;
  if (!encode(text, &s)) return {};
  const int modules = s.width + 2 * QuietZone;
  QImage image(ImageSize, ImageSize, QImage::Format_Grayscale8);
  for (int y = 0; y < ImageSize; ++y) {
    uchar* line = image.scanLine(y);
    // Maps a pixel to its module, with the quiet zone negative: for a 25 module symbol (33 with
    // margins) pixel 31 gives -1, white, and pixel 32 gives 0, the first module.
    const int my = y * modules / ImageSize - QuietZone;
    for (int x = 0; x < ImageSize; ++x) {
      const int mx = x * modules / ImageSize - QuietZone;
      const bool inside = mx >= 0 && my >= 0 && mx < s.width && my < s.width;
      line[x] = inside && s.dark[size_t(my) * size_t(s.width) + size_t(mx)] ? 0 : 255;
    }
  }
  return image;
}

QImage EncodeShown(const QString& text) {
  const QImage full = Encode(text);
  if (full.isNull()) return {};
  return full.copy(ShownCut, ShownCut, ImageSize - 2 * ShownCut, ImageSize - 2 * ShownCut);
}

}  // namespace QRCode
