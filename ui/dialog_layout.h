// Windows laid out from tables of controls in dialog units.
//
// A dialog's controls are data (kind, id, text, x, y, w, h, style); one
// builder turns them into widgets, converting dialog units with the
// metrics of the window's font.
#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <span>
#include <vector>

namespace quenmar::ui {

enum class Kind {
  DefPushButton,  // default push button (Enter)
  PushButton,
  GroupBox,
  CheckBox,       // auto check box
  Radio,          // auto radio button
  Edit,           // single-line edit (multi-line with kMultiLine)
  ComboEdit,      // drop-down list with edit field
  Label,          // static text without id
  Value,          // static text with id, set by the program
  ListBox,
  Icon,           // the application icon
};

// Text alignment: kLeft, kCenter or kRight, optionally with kVCenter. Edits
// and group box captions honour kCenter / kRight as well.
enum Style : unsigned {
  kLeft = 0,
  kCenter = 1u << 0,
  kRight = 1u << 1,
  kVCenter = 1u << 2,
  kMultiLine = 1u << 3,   // edit: several lines; label: wraps at words
  kSorted = 1u << 4,      // list box sorts its entries
  kDigitsOnly = 1u << 5,  // edit accepts digits only
  kGroupStart = 1u << 6,  // radio button starts a new group
  kReadOnly = 1u << 7,
  kVScroll = 1u << 8,
  kAutoHScroll = 1u << 9,
};

struct ControlSpec {
  Kind kind;
  int id;            // 0 for labels and group boxes without id
  const char* text;  // UTF-8
  int x, y, w, h;    // dialog units
  unsigned style;
};

struct DialogSpec {
  const char* caption;  // UTF-8
  int width, height;    // client size, dialog units
  std::span<const ControlSpec> controls;
};

// The font of every dialog: a sans-serif face at 8 points of the screen's
// resolution, as the templates ask.
QFont DialogFont();

// Builds the controls of dialog as children of client, in table order (which
// is also the tab order), gives client the dialog font and fixes its size.
// Each control with an id gets the object name "id<N>" (for example "id1034").
//
// Radio buttons form exclusive groups: a group runs from a radio with
// kGroupStart (or the first radio after a label, value or group box) up to
// the next control that starts one. Group boxes are drawn below the other
// controls and let the mouse through to them.
class DialogLayout {
 public:
  DialogLayout(QWidget* client, const DialogSpec& dialog);

  QWidget* control(int id) const { return byId_.value(id, nullptr); }
  template <class T>
  T* get(int id) const { return qobject_cast<T*>(control(id)); }
  const std::vector<QWidget*>& controls() const { return inOrder_; }

  // Dialog units to pixels of the client area; a rectangle's edges are
  // converted, so neighbours that touch in dialog units touch in pixels.
  QRect toPixels(const QRect& du) const;
  int toPixelsX(int du) const;
  int toPixelsY(int du) const;
  QSize clientSize() const { return clientSize_; }
  // Dialog base units: average character width and line height of the font [px].
  double baseX() const { return baseX_; }
  double baseY() const { return baseY_; }

 private:
  QWidget* create(QWidget* client, const ControlSpec& control);

  double baseX_ = 6, baseY_ = 13;  // [px]
  QSize clientSize_;
  QHash<int, QWidget*> byId_;
  std::vector<QWidget*> inOrder_;
};

}  // namespace quenmar::ui
