#include "ui/plot_image.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>
#include <filesystem>

#include "ui/modal.h"

namespace quenmar::ui {
namespace {

const QString kPngFilter = QStringLiteral("Изображение PNG (*.png)");
const QString kSvgFilter = QStringLiteral("Рисунок SVG (*.svg)");

bool IsSvg(const QString& path) {
  return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

QByteArray PngBytes(QWidget& widget) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  widget.grab().save(&buffer, "PNG");
  return bytes;
}

QByteArray SvgBytes(QWidget& widget) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  // The pieces are placed for the screen's fonts: the drawing keeps the
  // screen's resolution, or its texts come out at 72 dpi with gaps between
  // words laid out at the screen's.
  svg.setResolution(widget.logicalDpiX());
  svg.setSize(widget.size());
  svg.setViewBox(QRect(QPoint(0, 0), widget.size()));
  svg.setTitle(widget.window()->windowTitle());
  QPainter painter(&svg);
  widget.render(&painter);
  painter.end();
  return bytes;
}

}  // namespace

std::optional<QString> AskImageFileName(QWidget* parent, const QString& proposed) {
  QFileDialog dialog(parent, QStringLiteral("Сохранить изображение"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({kPngFilter, kSvgFilter});
  dialog.selectFile(proposed);
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  QString path = dialog.selectedFiles().front();
  if (QFileInfo(path).suffix().isEmpty())
    path +=
        dialog.selectedNameFilter() == kSvgFilter ? QStringLiteral(".svg") : QStringLiteral(".png");
  return path;
}

void QueueImageFileName(const QString& path) {
  QueueModalHandler([path](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    files.selectFile(path);
    return static_cast<int>(QDialog::Accepted);
  });
}

common::Status<common::FileError> SaveWidgetImage(QWidget& widget, const QString& path) {
  // Charts lay themselves out on posted events: a picture taken right after
  // a redraw must not catch them with their axes and titles not yet placed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QByteArray bytes = IsSvg(path) ? SvgBytes(widget) : PngBytes(widget);
  const std::filesystem::path file(QFile::encodeName(path).toStdString());
  return common::WriteFileBytes(
      file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace quenmar::ui
