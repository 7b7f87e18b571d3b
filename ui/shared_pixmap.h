// A picture of the program's resources, decoded once and shared by every
// window that shows it (the application's pixmap cache holds it).
#pragma once

#include <QPixmap>
#include <QString>

namespace zelko {

// A null pixmap when the resource holds no picture.
QPixmap SharedPixmap(const QString& resource);

}  // namespace zelko
