#include "ui/program_pictures.h"

#include <QString>
#include <cmath>

namespace zelko {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/program/%1").arg(size), QSize(size, size));
  }
  return icon;
}

QPixmap CrispPixmap(const QPixmap& picture, qreal devicePixelRatio) {
  const int factor = std::max(1, static_cast<int>(std::lround(devicePixelRatio)));
  if (factor == 1 || picture.isNull()) return picture;
  QPixmap crisp =
      picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  crisp.setDevicePixelRatio(factor);
  return crisp;
}

}  // namespace zelko
