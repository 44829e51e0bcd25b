// Pop-up tips of a window: tips of controls and of numbered rectangles
// (regions) of the client area, with fixed delays, wrap width and colour.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

namespace quenmar::ui {

class TooltipManager : public QObject {
  Q_OBJECT

 public:
  static constexpr int kInitialDelayMs = 100;  // mouse at rest until the tip shows
  static constexpr int kReshowDelayMs = 100;   // moving on to another tool
  static constexpr int kAutoPopMs = 30000;     // the tip hides itself after this

  // Tips appear after 100 ms, again after 100 ms when moving to another tool,
  // stay up 30 s, wrap at maxWidthPx and have the background RGB(255, 240, 160).
  // window is the widget whose client coordinates the regions use; the tips
  // follow the mouse over it and over every widget inside it.
  TooltipManager(QWidget* window, int maxWidthPx);
  ~TooltipManager() override;

  void addControlTool(QWidget* control, const QString& text);
  void addRegionTool(int id, const QRect& clientRect, const QString& text);
  void setRegionText(int id, const QString& text);

  QString regionText(int id) const;
  QRect regionRect(int id) const;
  // The tip that would show for the mouse at pos (client coordinates of the
  // window): the tool of the control under the mouse; over a static text or
  // the bare window, the first region that holds pos.
  QString textAt(const QPoint& clientPos) const;

  // The rich text shown for text: line breaks kept, lines wider than
  // maxWidthPx wrapped at that width.
  static QString FormatTip(const QString& text, int maxWidthPx);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Hit {
    const void* tool = nullptr;  // the control or the region; null: no tip
    QString text;
    QRect rect;                  // client coordinates
  };
  Hit hitAt(const QPoint& clientPos) const;
  void showTip(const QPoint& globalPos);
  void hideTip();

  QWidget* window_;
  int maxWidth_;
  std::vector<std::pair<QWidget*, QString>> controlTools_;
  struct Region { int id; QRect rect; QString text; };
  std::vector<Region> regions_;
  QTimer wakeUp_;
  QPoint restingAt_;              // global position the timer waits on
  const void* shownTool_ = nullptr;
};

}  // namespace quenmar::ui
