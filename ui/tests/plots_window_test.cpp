// The plots window opened from the main window's menu on the worked example:
// what its four charts draw, how it follows the design, its zoom and
// tooltips, and saving the charts as PNG and SVG.
#include "ui/plots_window.h"

#include <QAction>
#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>

#include "present/stop_messages.h"
#include "curves/material_curves.h"
#include "ui/ids/window_ids.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/plot_image.h"
#include "ui/plot_view.h"
#include "ui/qt_text.h"
#include "ui/tests/ui_test_support.h"

using namespace quenmar::calc;
using namespace quenmar::curves;
using namespace quenmar::present;
using namespace quenmar::record;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

// The view and its chart are dereferenced without a check, so every kind passed in must have a
// view with a chart in this window.
QChart& ChartOf(PlotsWindow& w, PlotKind kind) { return *w.view(kind)->chart(); }

// Keeps only the series that cast to S, in the order chart.series() lists them. Index 0 is
// therefore the first series of that type, not the chart's first series overall.
template <class S>
QList<S*> SeriesOf(QChart& chart) {
  QList<S*> found;
  for (QAbstractSeries* s : chart.series())
    if (auto* typed = qobject_cast<S*>(s)) found << typed;
  return found;
}

// Returns nullptr both when the orientation has no axis and when its first axis is not linear,
// such as a QLogValueAxis. Callers dereference the result, so they use it only on linear axes.
QValueAxis* ValueAxis(QChart& chart, Qt::Orientation o) {
  const auto axes = chart.axes(o);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Works for linear and logarithmic axes alike, because titleText belongs to QAbstractAxis. It
// returns an empty string when the chart has no axis of that orientation.
QString AxisTitle(QChart& chart, Qt::Orientation o) {
  const auto axes = chart.axes(o);
  return axes.isEmpty() ? QString() : axes.first()->titleText();
}

// Starts at -1e300 so that any real y replaces it. An empty series returns -1e300, which then
// fails the comparison with a peak.
double HighestY(const QXYSeries& s) {
  double top = -1e300;
  for (const QPointF& p : s.points()) top = std::max(top, p.y());
  return top;
}

// Where a value of a series is drawn [view pixels].
QPoint ViewPosition(PlotView& view, QAbstractSeries* series, QPointF value) {
  QChart& c = *view.chart();
  // The value goes to chart coordinates through the series' own axes, then to the scene, then to
  // the view. Converting to QPoint truncates to whole view pixels.
  return view.mapFromScene(c.mapToScene(c.mapToPosition(value, series)));
}

// Pixels of the plot area (as the view draws it) within a small distance of colour.
int PixelsOf(PlotView& view, const QColor& colour) {
  // Grabs what the view currently shows, so the count reflects the present zoom and layout.
  const QImage image = view.grab().toImage();
  QChart& c = *view.chart();
  // The plot area is in chart coordinates; its bounding rectangle in view pixels keeps legend
  // markers of the same colour out of the count.
  const QRect area = view.mapFromScene(c.mapToScene(c.plotArea())).boundingRect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      // The sum of RGB differences must stay below 60, which tolerates antialiased edges. For
      // example, (220,110,60) against (200,100,50) is 40 and counts. Alpha is ignored.
      if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
              std::abs(p.blue() - colour.blue()) <
          60)
        ++count;
    }
  return count;
}

// Keeps three significant digits, as the legend texts are compared to be: 1.23456 gives "1.23",
// 0.000123456 gives "0.000123", and 12345 gives "1.23e+04".
QString Rounded(double v) { return QString::number(v, 'g', 3); }

}  // namespace

// Qt Test runs init before and cleanup after each private slot, so every test gets a fresh main
// window session.
class PlotsWindowTest : public QObject {
  Q_OBJECT

 private:
  // Owns the session for one test; it is replaced in init and released in cleanup.
  std::unique_ptr<WindowSession> session_;

  MainWindow& main() { return *session_->window; }
  // Read afresh after every recalculation instead of being kept, since each test changes the
  // design part way through.
  const DesignResult& run() { return main().lastOutcome().solution.result(); }

  // A missing action or window aborts the whole run with qFatal rather than failing one test.
  // findChild returns the first PlotsWindow child, which is why one test checks that there is only
  // one.
  PlotsWindow& Open() {
    auto* command = main().findChild<QAction*>(QStringLiteral("plotsCommand"));
    if (command == nullptr) qFatal("no plots command");
    command->trigger();
    auto* w = main().findChild<PlotsWindow*>();
    if (w == nullptr) qFatal("no plots window");
    QCoreApplication::processEvents();  // the charts lay themselves out
    return *w;
  }

  // Only sets the text. The tests call OnCalculate afterwards to make the main window use it.
  void Retype(Field field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(main().control(FieldControl(field)));
    if (edit == nullptr) qFatal("no edit");
    edit->setText(text);
  }

 private slots:
  void init() {
    // Releasing first destroys the old session before the new one is built; assigning directly
    // would construct the new window while the old one still existed.
    session_.reset();
    session_ = std::make_unique<WindowSession>();  // the worked example, calculated at start-up
  }
  void cleanup() {
    // A tooltip left visible would carry its text into a later test's QToolTip::text().
    QToolTip::hideText();
    // The test fails when finish reports anything other than zero.
    QCOMPARE(session_->finish(), 0);
    session_.reset();
  }

  void menuCommandOpensOneWindowBesideTheMainWindow() {
    PlotsWindow& w = Open();
    QVERIFY(w.isVisible());
    QVERIFY(w.isWindow());
    QVERIFY(!w.isModal());
    QCOMPARE(w.windowTitle(), QStringLiteral("Графики"));
    w.close();
    QCOMPARE(&Open(), &w);  // opened again, not a second one
    QCOMPARE(main().findChildren<PlotsWindow*>().size(), 1);
    QVERIFY(w.isVisible());
    // Opening, closing and reopening the window must record nothing in the session's log.
    QVERIFY(session_->log.seen().isEmpty());
  }

  // Every chart holds its data from the run and draws it: the run's rms
  // currents in the legend, its peaks, the material's curve through the
  // catalogue points and the operating points.
  void fourChartsDrawTheDesign() {
    PlotsWindow& w = Open();
    QVERIFY(!w.showsStop());
    const DesignResult& r = run();
    // The minimum supply point is the one the selector starts on, so the currents and flux charts
    // show it until the selection changes.
    const OperatingPoint& min = r.At(SupplyPoint::Min);

    QChart& currents = ChartOf(w, PlotKind::Currents);
    const auto lines = SeriesOf<QLineSeries>(currents);
    QCOMPARE(lines.size(), 3);  // I1, I21, I22: the example's two outputs
    // The legend text is compared exactly, so its number must be formatted just as Rounded formats
    // it.
    QCOMPARE(lines[0]->name(), QStringLiteral("I1: действ. %1 А").arg(Rounded(min.I1rms)));
    QCOMPARE(lines[1]->name(),
             QStringLiteral("I21: действ. %1 А").arg(Rounded(r.secondaries[0].Irms)));
    QCOMPARE(lines[2]->name(),
             QStringLiteral("I22: действ. %1 А").arg(Rounded(r.secondaries[1].Irms)));
    for (QLineSeries* s : lines) QCOMPARE(s->count(), 4);  // the corners of one period
    // QCOMPARE on doubles is a fuzzy comparison, so the drawn peak must equal the run's peak to
    // within rounding.
    QCOMPARE(HighestY(*lines[0]), min.Ipk);
    QCOMPARE(HighestY(*lines[1]), r.secondaries[0].Ipk);
    QCOMPARE(AxisTitle(currents, Qt::Horizontal), QStringLiteral("Время, мкс"));
    QCOMPARE(AxisTitle(currents, Qt::Vertical), QStringLiteral("Ток, А"));
    QCOMPARE(ValueAxis(currents, Qt::Horizontal)->max(), 10.0);  // one period of 100 kHz [us]

    QChart& flux = ChartOf(w, PlotKind::Flux);
    const auto fluxLines = SeriesOf<QLineSeries>(flux);
    QCOMPARE(fluxLines.size(), 1);
    QCOMPARE(fluxLines[0]->count(), 3);
    // The flux curve's top must be the run's peak induction.
    QCOMPARE(HighestY(*fluxLines[0]), r.Bpk);
    QCOMPARE(AxisTitle(flux, Qt::Vertical), QStringLiteral("Индукция, Тл"));

    QChart& rollOff = ChartOf(w, PlotKind::RollOff);
    // Built from the same material the run used, so its point count must match the drawn line.
    const RollOffCurve curve = MakeRollOffCurve(*main().lastOutcome().inputs.material);
    const auto rollOffLines = SeriesOf<QLineSeries>(rollOff);
    QCOMPARE(rollOffLines.size(), 1);
    QCOMPARE(rollOffLines[0]->count(), static_cast<int>(curve.points.size()));
    const auto markers = SeriesOf<QScatterSeries>(rollOff);
    QCOMPARE(markers.size(), 2);
    QCOMPARE(markers[0]->count(), 8);  // 60u Kool Mu: 100 ... 12800 A/m, where its curve ends
    // The second scatter series holds exactly one marker, placed at the run's field strength and
    // permeability ratio.
    QCOMPARE(markers[1]->points(), QList<QPointF>({QPointF(r.H, r.muRatio)}));
    QCOMPARE(SeriesOf<QAreaSeries>(rollOff).size(), 1);  // beyond the curve
    // qobject_cast yields nullptr for a linear axis, failing the check.
    QVERIFY(qobject_cast<QLogValueAxis*>(rollOff.axes(Qt::Horizontal).first()));
    QCOMPARE(AxisTitle(rollOff, Qt::Horizontal), QStringLiteral("Напряженность поля H, А/м"));
    QVERIFY(rollOff.title().contains(QStringLiteral("60u Kool Mu Magnetics")));

    QChart& loss = ChartOf(w, PlotKind::Loss);
    const auto lossLines = SeriesOf<QLineSeries>(loss);
    QCOMPARE(lossLines.size(), 1);
    QCOMPARE(lossLines[0]->count(), 200);
    // The loss chart's first scatter series marks the run's flux swing against its loss density.
    QCOMPARE(SeriesOf<QScatterSeries>(loss)[0]->points(),
             QList<QPointF>({QPointF(r.Bac, r.lossDensity)}));
    QVERIFY(qobject_cast<QLogValueAxis*>(loss.axes(Qt::Vertical).first()));
    QCOMPARE(AxisTitle(loss, Qt::Vertical), QStringLiteral("Удельные потери, мВт/см³"));

    // Drawn: each chart's first curve shows in its plot area.
    for (PlotKind kind : {PlotKind::Currents, PlotKind::Flux, PlotKind::RollOff, PlotKind::Loss}) {
      // More than 100 matching pixels are required, so a series that is listed but not visible in
      // the plot area fails. The failure message gives the kind's number.
      auto* first = SeriesOf<QLineSeries>(ChartOf(w, kind)).first();
      QVERIFY2(PixelsOf(*w.view(kind), first->color()) > 100,
               qPrintable(QString::number(static_cast<int>(kind))));
    }
  }

  void supplyPointSelectorRedrawsThePeriod() {
    PlotsWindow& w = Open();
    QChart& rollOff = ChartOf(w, PlotKind::RollOff);
    QAbstractSeries* rollOffCurve = rollOff.series().first();
    auto* box = w.findChild<QComboBox*>(QStringLiteral("supplyPointBox"));
    // Three supply points are offered; the default and the maximum are picked by their texts.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentText(), QStringLiteral("Мин."));
    // The checks follow straight after the selection with no event processing, so the window must
    // update while handling the index change.
    box->setCurrentIndex(box->findText(QStringLiteral("Макс.")));
    QCOMPARE(w.supplyPoint(), SupplyPoint::Max);

    const OperatingPoint& max = run().At(SupplyPoint::Max);
    QChart& currents = ChartOf(w, PlotKind::Currents);
    QVERIFY(currents.title().contains(QStringLiteral("макс.")));
    const auto lines = SeriesOf<QLineSeries>(currents);
    QCOMPARE(HighestY(*lines[0]), max.Ipk);
    QCOMPARE(lines[0]->name(), QStringLiteral("I1: действ. %1 А").arg(Rounded(max.I1rms)));
    // The flux peak is recomputed as L1·Ipk/(N1·aeEff). For example, 100e-6 · 2 / (40 · 0.5e-4)
    // gives 0.1, in the run's own units.
    QCOMPARE(HighestY(*SeriesOf<QLineSeries>(ChartOf(w, PlotKind::Flux))[0]),
             run().L1 * max.Ipk / (run().N1 * run().aeEff));
    // Pointer identity shows that the roll-off series object was kept rather than rebuilt.
    QCOMPARE(rollOff.series().first(), rollOffCurve);  // the material's charts are not redrawn
  }

  void followsTheMainWindowAndShowsAStopInsteadOfOldCurves() {
    PlotsWindow& w = Open();
    // The charts follow the new choice without being reopened.
    QVERIFY(main().ApplyDesignChoice("D 27,69", "МП60 Россия", 1));
    QVERIFY(ChartOf(w, PlotKind::RollOff).title().contains(QStringLiteral("МП60 Россия")));
    QCOMPARE(SeriesOf<QScatterSeries>(ChartOf(w, PlotKind::RollOff))[1]->points(),
             QList<QPointF>({QPointF(run().H, run().muRatio)}));

    Retype(Field::F, QStringLiteral("0"));
    main().OnCalculate();
    QCOMPARE(session_->log.texts().size(), 1);  // the main window's own box
    QVERIFY(w.showsStop());
    QVERIFY(w.stopText().contains(ToQString(StopMessage(StopReason::Frequency))));
    // Every view is emptied, so no curves from the previous run remain behind the stop text.
    for (PlotView* v : w.findChildren<PlotView*>()) QVERIFY(v->chart()->series().isEmpty());
    // Saving is disabled while a stop is shown.
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("saveImageButton"))->isEnabled());

    // Hidden, it catches up when shown again.
    w.close();
    Retype(Field::F, QStringLiteral("50"));
    main().OnCalculate();
    // The return value is not needed: the window is reused, so w is the same object.
    Open();
    QVERIFY(!w.showsStop());
    QCOMPARE(ValueAxis(ChartOf(w, PlotKind::Currents), Qt::Horizontal)->max(),
             20.0);  // 1 / 50 kHz [us]
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("saveImageButton"))->isEnabled());
  }

  void wheelZoomsAboutTheCursorAndDoubleClickShowsAllAgain() {
    PlotsWindow& w = Open();
    PlotView& view = *w.view(PlotKind::Currents);
    QChart& chart = *view.chart();
    QValueAxis* x = ValueAxis(chart, Qt::Horizontal);
    QValueAxis* y = ValueAxis(chart, Qt::Vertical);
    const double yMax = y->max();
    QAbstractSeries* primary = chart.series().first();
    // The cursor position is 2.5 µs and half the vertical maximum, in view pixels.
    const QPoint at = ViewPosition(view, primary, QPointF(2.5, 0.5 * yMax));

    // An angleDelta of 120 is one standard wheel notch, and a positive value turns the wheel
    // forward.
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QVERIFY(x->max() - x->min() < 10.0 * 0.85);  // one notch: 1 / 1.25 of the span
    // Zooming about 2.5 moves the minimum from 0 to 2.5 − 2.5/1.25 = 0.5 and the maximum to 2.5 +
    // 7.5/1.25 = 8.5, a span of 8.
    QVERIFY(x->min() > 0);
    // The value under the cursor stays under it.
    const QPointF still = chart.mapToValue(chart.mapFromScene(view.mapToScene(at)), primary);
    QVERIFY(std::abs(still.x() - 2.5) < 0.05);

    // A double click restores both axes exactly, including the vertical maximum saved before
    // zooming.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(x->min(), 0.0);
    QCOMPARE(x->max(), 10.0);
    QCOMPARE(y->max(), yMax);

    // The button shows every chart whole.
    PlotView& loss = *w.view(PlotKind::Loss);
    auto* lossX = qobject_cast<QLogValueAxis*>(loss.chart()->axes(Qt::Horizontal).first());
    // Zooms by a factor of 2 about the view's centre. The check asks only that the ratio of 1000
    // between the ends falls below about 667.
    loss.zoomAt(QPointF(loss.width() / 2.0, loss.height() / 2.0), 2);
    QVERIFY(lossX->max() / lossX->min() < 1000 / 1.5);
    // The window's reset button is pressed, and it also undoes the zoom on the loss chart, which
    // is not the view that was last wheeled.
    w.findChild<QPushButton*>(QStringLiteral("resetZoomButton"))->click();
    QVERIFY(std::abs(lossX->min() / 1e-3 - 1) < 1e-6);  // the whole axis, 1 mT ... 1 T
    QVERIFY(std::abs(lossX->max() - 1) < 1e-6);
  }

  // 300 notches in would reach 1e-29 of the axis, 400 out 1e38 of it: the
  // zoom stops at kMaxZoomIn of the whole chart, and at kMaxZoomOut of it
  // (a logarithmic axis: kLogRoomDecades beyond each end) instead.
  void zoomStaysWithinItsBounds_data() {
    // One row exercises a linear chart and the other a logarithmic one.
    QTest::addColumn<int>("kind");
    QTest::newRow("linear") << static_cast<int>(PlotKind::Currents);
    QTest::newRow("logarithmic") << static_cast<int>(PlotKind::Loss);
  }
  void zoomStaysWithinItsBounds() {
    QFETCH(int, kind);
    PlotsWindow& w = Open();
    PlotView& view = *w.view(static_cast<PlotKind>(kind));
    QChart& chart = *view.chart();
    const bool log = static_cast<PlotKind>(kind) == PlotKind::Loss;
    // A linear span is max − min; a logarithmic span is counted in decades, so 1e-3 to 1 gives 3.
    const auto span = [&chart](Qt::Orientation o) {
      QAbstractAxis* a = chart.axes(o).first();
      if (auto* v = qobject_cast<QValueAxis*>(a)) return v->max() - v->min();
      auto* l = qobject_cast<QLogValueAxis*>(a);
      return std::log10(l->max() / l->min());  // decades
    };
    // On a logarithmic axis the widest span adds kLogRoomDecades at each end; on a linear one it
    // multiplies the whole span by kMaxZoomOut.
    const auto widest = [log](double whole) { return log ? whole + 2 * kLogRoomDecades : whole * kMaxZoomOut; };
    const double wholeX = span(Qt::Horizontal), wholeY = span(Qt::Vertical);
    const QPointF centre(view.width() / 2.0, view.height() / 2.0);
    // 1.25^300 is about 1e29, far past any limit, so the span must end up clamped exactly at
    // whole/kMaxZoomIn.
    for (int i = 0; i < 300; ++i) view.zoomAt(centre, 1.25);
    QVERIFY(std::abs(span(Qt::Horizontal) / (wholeX / kMaxZoomIn) - 1) < 1e-6);
    QVERIFY(std::abs(span(Qt::Vertical) / (wholeY / kMaxZoomIn) - 1) < 1e-6);
    // 400 notches out is again far past the limit, so the span must stop exactly at the widest
    // allowed.
    for (int i = 0; i < 400; ++i) view.zoomAt(centre, 1 / 1.25);
    QVERIFY(std::abs(span(Qt::Horizontal) / widest(wholeX) - 1) < 1e-6);
    QVERIFY(std::abs(span(Qt::Vertical) / widest(wholeY) - 1) < 1e-6);
    // And the whole chart again, as it was.
    view.resetZoom();
    // Only the horizontal span is checked after reset, with a tighter tolerance than for the
    // clamps.
    QVERIFY(std::abs(span(Qt::Horizontal) / wholeX - 1) < 1e-9);
  }

  void tooltipNamesTheValueUnderTheCursor() {
    PlotsWindow& w = Open();
    PlotView& view = *w.view(PlotKind::Currents);
    QAbstractSeries* primary = view.chart()->series().first();
    const OperatingPoint& min = run().At(SupplyPoint::Min);
    // Halfway up the primary's ramp: k Ipk + (1 - k) Ipk / 2.
    const double t = 0.5 * min.duty * 10;
    // With k = 0.5 and Ipk = 2, the current is 2 · (0.5 + 0.25) = 1.5.
    const double i = min.Ipk * (min.continuity + 0.5 * (1 - min.continuity));
    const QPoint at = ViewPosition(view, primary, QPointF(t, i));
    // tipAt is called directly, without any mouse event, to get the text the view would show.
    const QString tip = view.tipAt(at);
    // The expected three lines are the series name, then the horizontal axis title with its value,
    // then the vertical axis title with its value.
    const QStringList lines = tip.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("I1"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Время, мкс: ")), qPrintable(tip));
    QVERIFY2(lines[2].startsWith(QStringLiteral("Ток, А: ")), qPrintable(tip));
    // Within a pixel's worth of where the cursor is.
    QVERIFY2(std::abs(lines[1].section(": ", 1).toDouble() - t) < 0.05, qPrintable(tip));
    QVERIFY2(std::abs(lines[2].section(": ", 1).toDouble() - i) < 0.02 * min.Ipk, qPrintable(tip));
    // A point at three times the ramp current has no curve near it, so no tooltip is given.
    QCOMPARE(view.tipAt(ViewPosition(view, primary, QPointF(t, 3 * i))),
             QString());  // above every curve

    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // QTRY_COMPARE keeps processing events until the tooltip shows the same text that tipAt
    // returned.
    QTRY_COMPARE(QToolTip::text(), tip);

    // The region beyond the material's curve says what it means.
    PlotView& rollOff = *w.view(PlotKind::RollOff);
    QAbstractSeries* curve = SeriesOf<QLineSeries>(*rollOff.chart()).first();
    // 50000 A/m lies beyond the curve's end at 12800 A/m, inside the shaded region.
    const QString beyond = rollOff.tipAt(ViewPosition(rollOff, curve, QPointF(50000, 0.5)));
    QVERIFY2(beyond.startsWith(QStringLiteral("За пределами кривой материала (от 12800 А/м)")),
             qPrintable(beyond));
  }

  void savesTheChartsAsPngAndSvgThroughTheFileDialog() {
    PlotsWindow& w = Open();
    auto* save = w.findChild<QPushButton*>(QStringLiteral("saveImageButton"));

    const QString png = session_->folder.filePath(QStringLiteral("графики.png"));
    // The name is queued before the click so that the save dialog opened by it receives this path.
    QueueImageFileName(png);
    save->click();
    QImage image;
    QVERIFY(image.loadFromData(session_->folder.read(QStringLiteral("графики.png")), "PNG"));
    // The PNG is rendered in device pixels; an 800×600 area at ratio 2 gives 1600×1200.
    QCOMPARE(image.size(), w.chartsArea()->size() * w.chartsArea()->devicePixelRatio());

    QueueImageFileName(session_->folder.filePath(QStringLiteral("графики.svg")));
    save->click();
    const QByteArray svg = session_->folder.read(QStringLiteral("графики.svg"));
    QVERIFY(svg.startsWith("<?xml"));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains("<polyline"));  // the curves as lines, not a picture
    QVERIFY(QString::fromUtf8(svg).contains(QStringLiteral("Токи обмоток")));
    QVERIFY(session_->log.seen().isEmpty());

    // A cancelled dialog writes nothing; a failed write says so.
    QueueModalHandler([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    save->click();
    // The subfolder does not exist, so the write fails.
    QueueImageFileName(session_->folder.filePath(QStringLiteral("нет/графики.png")));
    save->click();
    // Exactly one message is recorded: the failed write's, and none from the cancelled save.
    QCOMPARE(session_->log.texts().size(), 1);
    QVERIFY2(session_->log.texts().first().contains(QStringLiteral("графики.png")),
             qPrintable(session_->log.texts().first()));
    QVERIFY(!session_->folder.exists(QStringLiteral("нет/графики.png")));
  }
};

// Creates the application object and runs every private slot; the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(PlotsWindowTest)
#include "plots_window_test.moc"
