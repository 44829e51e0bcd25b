/*
 * Replaces the toolkit's tips for one window with its own. An application-wide event filter
 * watches events aimed at the window or any widget inside it. hitAt resolves a client position to
 * a control tool or a region, and a single-shot timer shows that tool's tip once the mouse has
 * rested. Mouse moves restart the timer at the new resting position; clicks, wheel, keys and
 * leaving the window hide the tip. shownTool_ remembers which tool the visible tip belongs to, so
 * moving within that tool changes nothing. FormatTip turns the plain text into rich text of
 * bounded width.
 */
#include "ui/tooltips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QToolTip>
#include <algorithm>

namespace quenmar::ui {

TooltipManager::TooltipManager(QWidget* window, int maxWidthPx)
    : QObject(window), window_(window), maxWidth_(maxWidthPx) {
  // The palette is set on QToolTip itself, so it colours every tip in the application, not only
  // this window's.
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::ToolTipBase, QColor(255, 240, 160));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(palette);

  wakeUp_.setSingleShot(true);
  connect(&wakeUp_, &QTimer::timeout, this, [this] { showTip(restingAt_); });
  // Installed on the application rather than on the window so that events sent to child widgets
  // pass through it too; the destructor removes it.
  qApp->installEventFilter(this);
}

TooltipManager::~TooltipManager() {
  // The manager may outlive the application object, in which case qApp is already null.
  if (qApp) qApp->removeEventFilter(this);
}

void TooltipManager::addControlTool(QWidget* control, const QString& text) {
  if (control) controlTools_.emplace_back(control, text);
}

void TooltipManager::addRegionTool(int id, const QRect& clientRect, const QString& text) {
  // Duplicate ids are kept: setRegionText changes every region with the id, while regionText and
  // regionRect return the first one.
  regions_.push_back({id, clientRect, text});
}

void TooltipManager::setRegionText(int id, const QString& text) {
  for (Region& r : regions_)
    if (r.id == id) r.text = text;
}

QString TooltipManager::regionText(int id) const {
  for (const Region& r : regions_)
    if (r.id == id) return r.text;
  return {};
}

QRect TooltipManager::regionRect(int id) const {
  for (const Region& r : regions_)
    if (r.id == id) return r.rect;
  return {};
}

QString TooltipManager::textAt(const QPoint& clientPos) const { return hitAt(clientPos).text; }

TooltipManager::Hit TooltipManager::hitAt(const QPoint& clientPos) const {
  if (!window_->rect().contains(clientPos)) return {};
  QWidget* deepest = window_->childAt(clientPos);
  // Walks up from the deepest widget to the window, so a widget nested inside a control still
  // finds the control's tip.
  for (QWidget* w = deepest; w && w != window_; w = w->parentWidget()) {
    for (const auto& [control, text] : controlTools_) {
      if (control != w || !control->isVisible()) continue;
      // A disabled control takes no mouse, so it brings up no tip either.
      if (!control->isEnabled()) return {};
      return {control, text, QRect(control->mapTo(window_, QPoint(0, 0)), control->size())};
    }
  }
  // Static texts let the mouse through to the window, like the window itself.
  if (deepest && !qobject_cast<QLabel*>(deepest)) return {};
  // Regions are tried in the order they were added, so where rectangles overlap the earlier region
  // wins.
  for (const Region& r : regions_)
    if (r.rect.contains(clientPos)) return {&r, r.text, r.rect};
  return {};
}

QString TooltipManager::FormatTip(const QString& text, int maxWidthPx) {
  const QFontMetrics metrics(QToolTip::font());
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  const QString body = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  // A text whose widest line is 250 px with maxWidthPx 300 stays one unwrapped paragraph; at 350
  // px it goes into a table cell 300 px wide, which wraps it.
  if (widest <= maxWidthPx) return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(body);
  return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2"
                        "</td></tr></table>")
      .arg(maxWidthPx)
      .arg(body);
}

void TooltipManager::showTip(const QPoint& globalPos) {
  const Hit hit = hitAt(window_->mapFromGlobal(globalPos));
  // No tool, or a tool with empty text, hides any tip instead of showing an empty one.
  if (!hit.tool || hit.text.isEmpty()) {
    hideTip();
    return;
  }
  shownTool_ = hit.tool;
  QToolTip::showText(globalPos, FormatTip(hit.text, maxWidth_), window_, hit.rect, kAutoPopMs);
}

void TooltipManager::hideTip() {
  wakeUp_.stop();
  if (shownTool_) QToolTip::hideText();
  shownTool_ = nullptr;
}

bool TooltipManager::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != window_ && !window_->isAncestorOf(widget))) return false;
  switch (event->type()) {
    case QEvent::ToolTip: {
      // The toolkit's own request: answer it from the tools at once.
      showTip(static_cast<QHelpEvent*>(event)->globalPos());
      // Returning true keeps the toolkit from showing its own tip for the widget.
      return true;
    }
    case QEvent::MouseMove: {
      const auto* move = static_cast<QMouseEvent*>(event);
      if (move->buttons() != Qt::NoButton) break;
      const QPoint global = move->globalPosition().toPoint();
      const Hit hit = hitAt(window_->mapFromGlobal(global));
      // Moving within the tool whose tip is already up leaves both the tip and the timer alone.
      if (hit.tool && hit.tool == shownTool_ && QToolTip::isVisible()) break;
      if (shownTool_ && hit.tool != shownTool_) {
        QToolTip::hideText();
        shownTool_ = nullptr;
      }
      if (!hit.tool) {
        wakeUp_.stop();
        break;
      }
      restingAt_ = global;
      // Every move restarts the timer, so a tip waits until the mouse rests; with a tip still
      // visible the reshow delay applies instead of the initial one.
      wakeUp_.start(QToolTip::isVisible() ? kReshowDelayMs : kInitialDelayMs);
      break;
    }
    case QEvent::Leave:
      // Leave also arrives as the mouse passes between children; only leaving the window itself
      // hides the tip.
      if (widget == window_) hideTip();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      hideTip();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace quenmar::ui
