#include "ui/tool_window_frame.h"

#include <QDir>
#include <QEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace quenmar::ui {
namespace {

constexpr char kPlacedProperty[] = "quenmarPlaced";
constexpr char kPreferredProperty[] = "quenmarPreferredSize";
constexpr char kRestoredProperty[] = "quenmarRestored";
constexpr char kKeeperName[] = "quenmarPlaceKeeper";

QSettings WindowPlaces() {
  return QSettings(QDir::current().filePath(QString::fromLatin1(kWindowPlacesFileName)), QSettings::IniFormat);
}

QString PlaceKey(const QWidget& window) { return window.objectName() + QStringLiteral("/geometry"); }

void RememberPlace(const QWidget& window) {
  if (!window.property(kPlacedProperty).toBool() || window.objectName().isEmpty()) return;
  QSettings places = WindowPlaces();
  places.setValue(PlaceKey(window), window.saveGeometry());
}

// Shifts the window so that its frame, title bar first, lies within the
// screen's free area as far as it fits.
void KeepFrameOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  QRect frame = window.frameGeometry();
  // Larger than the screen (its frame was guessed from the main window's): smaller.
  const QSize over = (frame.size() - free.size()).expandedTo(QSize(0, 0));
  if (!over.isEmpty() || over.width() > 0 || over.height() > 0) {
    window.resize(window.size() - over);
    frame = window.frameGeometry();
  }
  frame.moveRight(std::min(frame.right(), free.right()));
  frame.moveBottom(std::min(frame.bottom(), free.bottom()));
  frame.moveLeft(std::max(frame.left(), free.left()));
  frame.moveTop(std::max(frame.top(), free.top()));
  const QPoint shift = frame.topLeft() - window.frameGeometry().topLeft();
  if (!shift.isNull()) window.move(window.pos() + shift);
}

// Watches a window from its first showing until the window manager has
// settled its frame, and keeps that frame on the screen: the frame is
// reported only once the window is up, and one placed before it was known
// may have its title bar off the screen. A window manager that puts the
// inner window where the frame was asked for moves nothing that Qt reports,
// so the frame is also looked at every little while.
class FrameSettler : public QObject {
 public:
  explicit FrameSettler(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    look_.setInterval(kLookMs);
    connect(&look_, &QTimer::timeout, this, [this] {
      if (window_.isVisible()) KeepFrameOnScreen(window_);
    });
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != &window_) return false;
    const QEvent::Type type = e->type();
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show) return false;
    // A hidden window's moves and resizes are delivered as it is shown.
    if (!shown_) {
      shown_ = true;
      look_.start();
      QTimer::singleShot(kSettleMs, &look_, &QTimer::stop);
    }
    if (look_.isActive() && type != QEvent::Show) KeepFrameOnScreen(window_);
    return false;
  }

 private:
  static constexpr int kSettleMs = 2000;  // [ms] for the window manager to frame the window
  static constexpr int kLookMs = 100;     // [ms]
  QWidget& window_;
  QTimer look_;
  bool shown_ = false;
};

// Keeps the window's place when it is hidden, and when the main window goes
// while the tool is still open (the tool then is never hidden on its own).
class PlaceKeeper : public QObject {
 public:
  explicit PlaceKeeper(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(kKeeperName));
    window.installEventFilter(this);
    if (QWidget* home = window.parentWidget()) home->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    const bool own = watched == &window_ && e->type() == QEvent::Hide;
    const bool home = watched != &window_ && e->type() == QEvent::Hide && window_.isVisible();
    if (own || home) RememberPlace(window_);
    return false;
  }

 private:
  QWidget& window_;
};

// The frame the window manager adds around a window, guessed from home's
// before the tool window has one of its own.
QMargins MarginsOf(const QWidget& w) {
  const QRect frame = w.frameGeometry();
  const QRect inner = w.geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// A window just shown may not have its frame yet: home's stands in for it.
QMargins FrameMargins(const QWidget& window, const QWidget* home) {
  const QMargins own = window.isVisible() ? MarginsOf(window) : QMargins();
  if (!own.isNull() || home == nullptr) return own;
  return MarginsOf(*home);
}

void PlaceFirstTime(QWidget& window) {
  QWidget* home = window.parentWidget();
  const QScreen* screen = home != nullptr ? home->screen() : window.screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();

  QSettings places = WindowPlaces();
  const QByteArray saved = places.value(PlaceKey(window)).toByteArray();
  // restoreGeometry moves a place kept on a screen that is gone back onto this one.
  if (!saved.isEmpty() && window.restoreGeometry(saved)) {
    window.setProperty(kRestoredProperty, true);
    return;
  }

  const QMargins frame = FrameMargins(window, home);
  const QSize room = free.size().shrunkBy(frame);
  const QSize preferred = window.property(kPreferredProperty).toSize();
  const QSize inner = preferred.boundedTo(room).expandedTo(window.minimumSize().boundedTo(room));
  window.resize(inner);
  const QSize frameSize = inner.grownBy(frame);
  const QRect homeFrame = home != nullptr ? home->frameGeometry() : QRect(free.topLeft(), QSize(0, 0));
  QPoint at = PlaceBeside(homeFrame, frameSize, free).topLeft();
  // Some window managers take the first position as the inner one and put
  // the title bar above it: against the screen's top it would be lost.
  if (at.y() == free.top() && frameSize.height() + frame.top() <= free.height()) at.ry() += frame.top();
  window.move(at);
}

}  // namespace

QRect PlaceBeside(const QRect& home, QSize frameSize, const QRect& screen) {
  const int w = frameSize.width();
  const int h = frameSize.height();
  const int rightRoom = screen.right() - home.right();
  const int leftRoom = home.left() - screen.left();
  int x = 0;
  if (w <= rightRoom)
    x = home.right() + 1;
  else if (w <= leftRoom)
    x = home.left() - w;
  else if (rightRoom >= leftRoom)
    x = screen.right() + 1 - w;
  else
    x = screen.left();
  x = std::max(screen.left(), std::min(x, screen.right() + 1 - w));
  const int y = std::max(screen.top(), std::min(home.top(), screen.bottom() + 1 - h));
  return {QPoint(x, y), frameSize};
}

void FitToolWindow(QWidget& window, QSize inner) {
  if (window.property(kRestoredProperty).toBool()) return;
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    window.resize(inner);
    return;
  }
  const QRect free = screen->availableGeometry();
  const QMargins frame = FrameMargins(window, window.parentWidget());
  const QSize fitted = inner.boundedTo(free.size().shrunkBy(frame));
  window.resize(fitted);
  QRect placed(window.frameGeometry().topLeft(), fitted.grownBy(frame));
  placed.moveRight(std::min(placed.right(), free.right()));
  placed.moveBottom(std::min(placed.bottom(), free.bottom()));
  placed.moveLeft(std::max(placed.left(), free.left()));
  placed.moveTop(std::max(placed.top(), free.top()));
  // By the shift only: a window whose frame the window manager has not yet
  // reported keeps its place as Qt knows it.
  const QPoint shift = placed.topLeft() - window.frameGeometry().topLeft();
  if (!shift.isNull()) window.move(window.pos() + shift);
}

void FrameToolWindow(QWidget& window, QSize preferred) {
  window.setProperty(kPreferredProperty, preferred);
  window.resize(preferred);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  escape->setObjectName(QStringLiteral("closeShortcut"));
  QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
  new PlaceKeeper(window);
  KeepFrameOnScreenWhenShown(window);
}

void KeepFrameOnScreenWhenShown(QWidget& window) { new FrameSettler(window); }

QPushButton* MakeCloseButton(QWidget& window) {
  auto* close = new QPushButton(QStringLiteral("Закрыть"));
  close->setObjectName(QStringLiteral("closeButton"));
  close->setAutoDefault(false);
  QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
  return close;
}

void PresentToolWindow(QWidget& window) {
  if (!window.property(kPlacedProperty).toBool()) {
    PlaceFirstTime(window);
    window.setProperty(kPlacedProperty, true);
  }
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace quenmar::ui
