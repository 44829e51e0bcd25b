/*
 * Draws a ring core seen from above from a stored copy of an analysis and the core's dimensions.
 * paintEvent fits the outer diameter into the smaller side of the widget, less a margin and the
 * legend below, and derives one pixel-per-millimetre scale from that. With that scale it draws the
 * core annulus, each winding layer either as one circle per wire section or, when wires are too
 * thin, as an arc band, then the dashed hole with its size, and one legend line per winding.
 * SetAnalysis only stores its input and schedules a repaint.
 */
#include "ui/ring_view.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "ui/qt_text.h"
#include "ui/winding_models.h"

namespace quenmar::ui {
namespace {

constexpr double kPi = std::numbers::pi;
// Below this many pixels a wire section is a band rather than single circles.
constexpr double kSmallestDrawnWire = 3.0;  // [px]

// The square bounding a circle, as QPainter's ellipse and arc calls take it.
QRectF Circle(QPointF centre, double radius) {
  return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

}  // namespace

RingView::RingView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ringView"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void RingView::SetAnalysis(const analysis::Analysis* analysis, const calc::CoreDimensions& core) {
  if (analysis) {
    // The analysis is copied, so the view keeps drawing it after the caller's object is gone.
    analysis_ = *analysis;
  } else {
    analysis_.reset();
  }
  core_ = core;
  update();
}

void RingView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  // Written as !(OD > 0) so that a NaN diameter is refused as well as zero or negative.
  if (!analysis_ || !(core_.OD > 0)) return;

  const QFontMetricsF fm(font());
  // Example: three windings with a 16 px font reserve 16 × 4 + 8 = 72 px under the drawing.
  const double legendHeight = fm.height() * (static_cast<double>(analysis_->windings.size()) + 1) + 8;
  const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8 - legendHeight);
  const double side = std::min(area.width(), area.height());
  // Too little room left to draw anything readable.
  if (side <= 10) return;
  const QPointF centre = area.center();
  // Example: a 300 px side and a 30 mm OD give 10 px/mm.
  const double scale = side / core_.OD;  // [px/mm]

  // The core: an annulus between OD and ID.
  QPainterPath core;
  core.addEllipse(Circle(centre, scale * core_.OD / 2));
  // Two ellipses in one path under QPainterPath's default odd-even fill leave the inner disc
  // unfilled, which gives the annulus.
  core.addEllipse(Circle(centre, scale * core_.ID / 2));
  p.setPen(QPen(palette().color(QPalette::Dark), 1));
  p.setBrush(QColor(0x8a, 0x8f, 0x98));
  p.drawPath(core);

  // The windings, layer by layer, from the inner circumference inwards.
  for (const analysis::WindingAnalysis& w : analysis_->windings) {
    const QColor colour = WindingColour(w.row);
    const double di = w.build.insulated;
    // Strands of a turn lie side by side, so one turn takes strands times the insulated diameter.
    const double pitch = w.wire.strands * di;  // [mm] along the circumference per turn
    for (const analysis::Layer& layer : w.build.layers) {
      // Each strand of each turn is one section; 20 turns of 2 strands give 40 circles.
      const double sections = layer.turns * w.wire.strands;
      const double wirePx = scale * di;
      if (wirePx >= kSmallestDrawnWire) {
        // Each strand of each turn as the circle it is, side by side from
        // the top of the ring, clockwise.
        p.setPen(QPen(colour.darker(140), 0.8));
        p.setBrush(colour);
        // An arc length of one insulated diameter on the layer's centre circle, so neighbouring
        // circles just touch.
        const double step = di / layer.centreRadius;  // [rad] per strand
        for (int k = 0; k < static_cast<int>(sections); ++k) {
          // Starts at the top (π/2) and decreases; with the y term negated for screen coordinates,
          // k rising walks clockwise.
          const double angle = kPi / 2 - (k + 0.5) * step;
          const QPointF at = centre + QPointF(std::cos(angle), -std::sin(angle)) * scale * layer.centreRadius;
          p.drawEllipse(Circle(at, wirePx / 2));
        }
      } else {
        // Too fine for circles: the arc of the circumference the turns cover.
        QPen band(colour, std::max(wirePx, 2.0), Qt::SolidLine, Qt::FlatCap);
        p.setPen(band);
        p.setBrush(Qt::NoBrush);
        // The share of the circumference the turns cover, capped at a whole ring. Example: 20
        // turns at 1 mm pitch on a 5 mm radius cover 20 / 31.4 ≈ 0.64, about 229°.
        const double span = std::min(layer.turns * pitch / (2 * kPi * layer.centreRadius), 1.0);
        // drawArc takes sixteenths of a degree; the arc starts at the top and a negative span runs
        // clockwise.
        p.drawArc(Circle(centre, scale * layer.centreRadius), 90 * 16, -static_cast<int>(span * 360 * 16));
      }
    }
  }

  // The hole that is left, and its size.
  const double holeRadius = scale * analysis_->hole / 2;
  p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(Circle(centre, holeRadius));
  p.setPen(palette().color(QPalette::Text));
  const QString size = QStringLiteral("%1 мм").arg(analysis_->hole, 0, 'f', 2);
  const QString word = QStringLiteral("отверстие");
  // Two lines go inside the hole when the wider one is less than 90 % of the hole's diameter;
  // otherwise one line goes at the bottom of the drawing area.
  if (std::max(fm.horizontalAdvance(word), fm.horizontalAdvance(size)) < 1.8 * holeRadius) {
    const QRectF inside(centre.x() - holeRadius, centre.y() - fm.height(), 2 * holeRadius, 2 * fm.height());
    p.drawText(inside, Qt::AlignCenter, word + QLatin1Char('\n') + size);
  } else {
    p.drawText(QRectF(area.left(), area.bottom() - fm.height(), area.width(), fm.height()),
               Qt::AlignCenter, word + QLatin1Char(' ') + size);
  }

  // The legend under the drawing.
  double y = area.bottom() + 8 + fm.height();
  // Colour swatch side, a little smaller than a line of text.
  const double sw = fm.height() * 0.8;
  for (std::size_t i = 0; i < analysis_->windings.size(); ++i) {
    const analysis::WindingAnalysis& w = analysis_->windings[i];
    p.setPen(Qt::NoPen);
    p.setBrush(WindingColour(w.row));
    p.drawRect(QRectF(area.left(), y - sw, sw, sw));
    QString text = ToQString(analysis::WindingName(w.row)) +
                   QStringLiteral(": %1 вит., провод %2 x %3")
                       .arg(w.N, 0, 'f', 0)
                       .arg(w.wire.diameter, 0, 'f', 2)
                       .arg(w.wire.strands, 0, 'f', 0);
    // The winding whose index equals misfit gets the extra words and, next line, a red pen.
    if (analysis_->misfit == i) text += QStringLiteral(" — не помещается");
    p.setPen(analysis_->misfit == i ? QColor(0xb0, 0, 0) : palette().color(QPalette::Text));
    const double room = area.width() - sw - 6;
    // Text is elided at the right so a long line never runs past the drawing area.
    p.drawText(QPointF(area.left() + sw + 6, y - fm.descent()), fm.elidedText(text, Qt::ElideRight, room));
    y += fm.height();
  }
}

}  // namespace quenmar::ui
