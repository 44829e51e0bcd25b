#include "ui/dialog_layout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace quenmar::ui {
namespace {

constexpr const char* kAlphabets =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";

// An edit that takes the digits 0-9 and nothing else, as a count field does.
// (A regular-expression validator would do the same at the price of the
// expression engine's start-up in every start of the program.)
class DigitsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const bool digits = std::all_of(input.cbegin(), input.cend(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return digits ? Acceptable : Invalid;
  }
};

// A frame like the platform's group box: a thin line with the caption
// sitting on its top edge.
QString GroupBoxStyle(const QFontMetrics& metrics, Qt::Alignment alignment) {
  const char* position = alignment.testFlag(Qt::AlignHCenter) ? "top center"
                         : alignment.testFlag(Qt::AlignRight)  ? "top right"
                                                               : "top left";
  return QStringLiteral(
             "QGroupBox { border: 1px solid palette(mid); border-radius: 0px; margin-top: %1px; }"
             "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: %2;"
             " padding: 0px 2px; left: 0px; }")
      .arg(metrics.height() / 2)
      .arg(QLatin1String(position));
}

Qt::Alignment HorizontalAlignment(unsigned style) {
  if (style & kCenter) return Qt::AlignHCenter;
  if (style & kRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

Qt::Alignment LabelAlignment(unsigned style) {
  return HorizontalAlignment(style) | ((style & kVCenter) ? Qt::AlignVCenter : Qt::AlignTop);
}

bool IsRadioGroupBreak(Kind kind) {
  return kind == Kind::Label || kind == Kind::Value || kind == Kind::GroupBox;
}

}  // namespace

QFont DialogFont() {
  // 8 points at the screen's logical resolution, rounded to whole pixels as
  // the platform the templates were drawn on does (11 px at 96 dpi).
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(8.0 * dpi / 72.0))));
  return font;
}

DialogLayout::DialogLayout(QWidget* client, const DialogSpec& dialog) {
  client->setFont(DialogFont());
  const QFontMetricsF metrics(client->font());
  // Dialog base units from the font, as the platform derives them, with two
  // differences that keep the captions readable in any face: the average
  // width is taken over the Latin and the Cyrillic alphabets (the captions
  // are Russian, and Cyrillic runs wider against Latin here than in the face
  // the templates were drawn with), and the width is not rounded to whole
  // pixels. The height is that of a line in whole pixels, so that statics
  // of two lines' height hold two lines.
  baseX_ = metrics.horizontalAdvance(QString::fromUtf8(kAlphabets)) /
           static_cast<double>(QString::fromUtf8(kAlphabets).size());
  baseY_ = std::ceil(metrics.lineSpacing());
  clientSize_ = QSize(toPixelsX(dialog.width), toPixelsY(dialog.height));
  client->setFixedSize(clientSize_);

  QButtonGroup* radioGroup = nullptr;
  for (const ControlSpec& c : dialog.controls) {
    QWidget* widget = create(client, c);
    if (c.kind == Kind::Radio) {
      if (radioGroup == nullptr || (c.style & kGroupStart)) {
        radioGroup = new QButtonGroup(client);
        radioGroup->setExclusive(true);
      }
      radioGroup->addButton(static_cast<QRadioButton*>(widget));
    } else if (IsRadioGroupBreak(c.kind) || (c.style & kGroupStart)) {
      radioGroup = nullptr;
    }
    widget->setGeometry(toPixels(QRect(c.x, c.y, c.w, c.h)));
    if (c.id != 0) {
      widget->setObjectName(QStringLiteral("id%1").arg(c.id));
      byId_.insert(c.id, widget);
    }
    inOrder_.push_back(widget);
  }

  // The first control of the table lies on top, as the platform stacks them;
  // group boxes only frame what they hold.
  for (auto it = inOrder_.rbegin(); it != inOrder_.rend(); ++it) (*it)->raise();
  for (QWidget* w : inOrder_)
    if (qobject_cast<QGroupBox*>(w)) w->lower();
  for (std::size_t i = 1; i < inOrder_.size(); ++i)
    QWidget::setTabOrder(inOrder_[i - 1], inOrder_[i]);
}

QWidget* DialogLayout::create(QWidget* client, const ControlSpec& c) {
  const QString text = QString::fromUtf8(c.text ? c.text : "");
  switch (c.kind) {
    case Kind::DefPushButton:
    case Kind::PushButton: {
      auto* b = new QPushButton(text, client);
      b->setDefault(c.kind == Kind::DefPushButton);
      // Enter always goes to the default button, whichever button was used last.
      b->setAutoDefault(c.kind == Kind::DefPushButton);
      b->setFocusPolicy(Qt::StrongFocus);
      return b;
    }
    case Kind::GroupBox: {
      auto* g = new QGroupBox(text, client);
      g->setAlignment(HorizontalAlignment(c.style));
      g->setStyleSheet(GroupBoxStyle(g->fontMetrics(), HorizontalAlignment(c.style)));
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      g->setFocusPolicy(Qt::NoFocus);
      return g;
    }
    case Kind::CheckBox: {
      auto* b = new QCheckBox(text, client);
      b->setFocusPolicy(Qt::StrongFocus);
      return b;
    }
    case Kind::Radio: {
      auto* b = new QRadioButton(text, client);
      b->setAutoExclusive(false);  // the button group of the builder decides
      b->setFocusPolicy(Qt::ClickFocus);
      return b;
    }
    case Kind::Edit: {
      if (c.style & kMultiLine) {
        auto* e = new QPlainTextEdit(text, client);
        e->setReadOnly(c.style & kReadOnly);
        e->setVerticalScrollBarPolicy((c.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAsNeeded);
        e->setTabChangesFocus(true);
        return e;
      }
      auto* e = new QLineEdit(text, client);
      e->setAlignment(HorizontalAlignment(c.style) | Qt::AlignVCenter);
      e->setReadOnly(c.style & kReadOnly);
      if (c.style & kDigitsOnly)
        e->setValidator(new DigitsValidator(e));
      e->setFocusPolicy(Qt::StrongFocus);
      return e;
    }
    case Kind::ComboEdit: {
      auto* b = new QComboBox(client);
      b->setEditable(true);
      b->setInsertPolicy(QComboBox::NoInsert);
      b->setCompleter(nullptr);  // the field takes exactly what is typed
      b->setMaxVisibleItems(20);
      b->setFocusPolicy(Qt::StrongFocus);
      return b;
    }
    case Kind::Label:
    case Kind::Value: {
      auto* l = new QLabel(text, client);
      l->setTextFormat(Qt::PlainText);
      l->setAlignment(LabelAlignment(c.style));
      // Statics as tall as two lines break their text at words.
      l->setWordWrap(!(c.style & kVCenter) && toPixelsY(c.h) >= 2 * l->fontMetrics().lineSpacing());
      l->setFocusPolicy(Qt::NoFocus);
      return l;
    }
    case Kind::ListBox: {
      auto* l = new QListWidget(client);
      l->setSortingEnabled(c.style & kSorted);
      l->setFocusPolicy(Qt::StrongFocus);
      return l;
    }
    case Kind::Icon: {
      auto* l = new QLabel(client);
      const QIcon icon = QApplication::windowIcon();
      if (!icon.isNull()) l->setPixmap(icon.pixmap(32, 32));
      l->setFocusPolicy(Qt::NoFocus);
      return l;
    }
  }
  return new QWidget(client);
}

int DialogLayout::toPixelsX(int du) const { return static_cast<int>(std::lround(du * baseX_ / 4)); }
int DialogLayout::toPixelsY(int du) const { return static_cast<int>(std::lround(du * baseY_ / 8)); }

QRect DialogLayout::toPixels(const QRect& du) const {
  const int left = toPixelsX(du.x());
  const int top = toPixelsY(du.y());
  return QRect(left, top, toPixelsX(du.x() + du.width()) - left,
               toPixelsY(du.y() + du.height()) - top);
}

}  // namespace quenmar::ui
