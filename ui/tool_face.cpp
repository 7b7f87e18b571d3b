#include "ui/tool_face.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QString>

#include "ui/display/contrast.h"
#include "ui/display/nick_colour.h"

namespace zelko {
namespace {

constexpr int kBlankPictureSize = 20;
// The face the pictures were drawn on.
constexpr QRgb kDrawnFace = 0xFFC0C0C0;
// Lines and shapes of a picture need less than text does (WCAG's 3 for
// graphical objects): the pictures keep more of their own colours.
constexpr double kPictureContrast = 3.0;

std::uint32_t Rgb(QRgb colour) { return colour & 0xFFFFFFu; }

bool IsDark(const QColor& colour) { return colour.lightnessF() < 0.5; }

// The picture on another face: the drawn face becomes that face; on a dark
// one a line too dark to see is lightened until it reads.
QImage OnFace(const QImage& drawn, const ToolFace& face) {
  QImage picture = drawn;
  const bool dark = IsDark(face.face);
  const std::uint32_t background = Rgb(face.face.rgb());
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if (line[x] == kDrawnFace) {
        line[x] = face.face.rgb();
      } else if (dark) {
        line[x] = 0xFF000000u | ReadableColour(Rgb(line[x]), background, kPictureContrast);
      }
    }
  }
  return picture;
}

QImage DrawnPicture(const QString& name) {
  QImage picture(name);
  if (picture.isNull()) {
    picture = QImage(kBlankPictureSize, kBlankPictureSize, QImage::Format_RGB32);
    picture.fill(kDrawnFace);
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

ToolFace ClassicToolFace() {
  return {.outline = Qt::black,
          .face = QColor(192, 192, 192),
          .light = Qt::white,
          .shade = QColor(128, 128, 128),
          .grayed = QColor(128, 128, 128),
          .classic = true};
}

ToolFace ToolFaceFrom(const QPalette& palette) {
  return {.outline = palette.color(QPalette::Active, QPalette::Shadow),
          .face = palette.color(QPalette::Active, QPalette::Button),
          .light = palette.color(QPalette::Active, QPalette::Light),
          .shade = palette.color(QPalette::Active, QPalette::Dark),
          .grayed = palette.color(QPalette::Disabled, QPalette::ButtonText),
          .classic = false};
}

// Every window's toolbar shows the same few pictures: each is decoded once
// per face and shared (the application's pixmap cache holds it while it is
// in use). The classic pictures are the drawn ones, under their own names.
QImage ToolPicture(int pictureId, const ToolFace& face) {
  const QString drawn = QStringLiteral(":/bitmaps/%1").arg(pictureId);
  const QString name = face.classic ? drawn : drawn + u'@' + face.face.name(QColor::HexRgb);
  QPixmap shared;
  if (!QPixmapCache::find(name, &shared)) {
    QImage picture = DrawnPicture(drawn);
    if (!face.classic) picture = OnFace(picture, face);
    shared = QPixmap::fromImage(picture);
    QPixmapCache::insert(name, shared);
  }
  return shared.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage GrayedToolPicture(const QImage& picture, QPoint at, const ToolFace& face) {
  QImage grayed(picture.size(), QImage::Format_RGB32);
  grayed.fill(face.face);
  const QRgb faceRgb = face.face.rgb(), mark = face.grayed.rgb();
  for (int y = 0; y < picture.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(grayed.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if (from[x] != faceRgb && (at.x() + x + at.y() + y) % 2 == 0) to[x] = mark;
    }
  }
  return grayed;
}

}  // namespace zelko
