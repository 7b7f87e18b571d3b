#include "ui/shared_pixmap.h"

#include <QPixmapCache>

namespace zelko {

QPixmap SharedPixmap(const QString& resource) {
  QPixmap shared;
  if (QPixmapCache::find(resource, &shared)) return shared;
  shared = QPixmap(resource);
  if (!shared.isNull()) QPixmapCache::insert(resource, shared);
  return shared;
}

}  // namespace zelko
