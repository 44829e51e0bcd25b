// "Сохранить изображение...": the file dialog, run through RunModal like every
// modal window, and the picture of a widget written as PNG or SVG.
#pragma once

#include <QString>
#include <optional>

#include "common/text_file.h"

class QWidget;

namespace quenmar::ui {

// Asks where to save a picture, proposing proposed (a name in the current
// folder); nothing when the user cancels. A name without its extension gets
// the one of the chosen file type.
std::optional<QString> AskImageFileName(QWidget* parent, const QString& proposed);

// Test seam: the next image file dialog chooses path and is accepted.
void QueueImageFileName(const QString& path);

// widget as it is on the screen: a PNG image, or an SVG drawing when path
// ends in ".svg" (ignoring case). Written whole or not at all.
common::Status<common::FileError> SaveWidgetImage(QWidget& widget, const QString& path);

}  // namespace quenmar::ui
