// Pop-up tips of a window: tips of controls and of numbered rectangles
// (regions) of the client area, with fixed delays, wrap width and colour.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace quenmar::ui {

class TooltipManager : public QObject {
  Q_OBJECT

 public:
  // Tips appear after 100 ms, again after 100 ms when moving to another tool,
  // stay up 30 s, wrap at maxWidthPx and have the background RGB(255, 240, 160).
  TooltipManager(QWidget* window, int maxWidthPx);

  void addControlTool(QWidget* control, const QString& text);
  void addRegionTool(int id, const QRect& clientRect, const QString& text);
  void setRegionText(int id, const QString& text);

  QString regionText(int id) const;
  QRect regionRect(int id) const;
  // The tip that would show for the mouse at pos (client coordinates of the window).
  QString textAt(const QPoint& clientPos) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  int maxWidth_;
  std::vector<std::pair<QWidget*, QString>> controlTools_;
  struct Region { int id; QRect rect; QString text; };
  std::vector<Region> regions_;
};

}  // namespace quenmar::ui
