// What every tool window shares as a user meets it: it opens within the
// screen's free area beside the main window (or where it hides the least of
// it), comes back where the user left it at the next start, and closes on Esc
// or on its "Закрыть" button. A tool window calls FrameToolWindow once in its
// constructor and is opened with PresentToolWindow.
#pragma once

#include <QRect>
#include <QSize>

class QPushButton;
class QWidget;

namespace quenmar::ui {

// The file in the working folder that keeps the tool windows' places between
// starts; Quenmar.ini keeps the design only.
inline constexpr char kWindowPlacesFileName[] = "QuenmarWindows.ini";

// preferred: the inner size the window opens at when the screen has room.
// The window's objectName keys its remembered place.
void FrameToolWindow(QWidget& window, QSize preferred);

// For a while after its first showing, moves the window whenever its frame
// (title bar first) would stick out of the screen's free area: some window
// managers put the inner window where the frame was asked for, the title bar
// above the screen's top.
void KeepFrameOnScreenWhenShown(QWidget& window);

// The "Закрыть" button of a tool window.
QPushButton* MakeCloseButton(QWidget& window);

// Shows the window (placing it the first time), brings it to the front.
void PresentToolWindow(QWidget& window);

// Grows or shrinks the window to the inner size its contents ask for, within
// the screen's free area, moving it so that its frame stays there; a window
// put back where the user left it keeps that size.
void FitToolWindow(QWidget& window, QSize inner);

// Where a window whose frame is frameSize goes so that it hides as little of
// home as the screen's free area allows: beside it on the right, else on the
// left, else against the screen edge on the roomier side. All rectangles are
// frames in screen coordinates; the result lies within screen when it fits.
QRect PlaceBeside(const QRect& home, QSize frameSize, const QRect& screen);

}  // namespace quenmar::ui
