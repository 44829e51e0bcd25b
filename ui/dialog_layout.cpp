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
#include <QRegularExpressionValidator>

namespace quenmar::ui {
namespace {

// The rounding of the platform's MulDiv for non-negative operands.
int MulDiv(int a, int b, int c) { return (a * b + c / 2) / c; }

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
  // Liberation Sans has the advance widths of the face the templates were
  // drawn for, so captions fill their fields as intended; 8 pt at the
  // screen's resolution as the templates ask.
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

DialogLayout::DialogLayout(QWidget* client, const DialogSpec& spec) {
  client->setFont(DialogFont());
  const QFontMetrics metrics(client->font());
  // The platform's dialog base units: half-rounded average width of the Latin
  // alphabet and the full character height.
  const int alphabetWidth = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = (alphabetWidth / 26 + 1) / 2;
  baseY_ = metrics.height();
  clientSize_ = QSize(toPixelsX(spec.width), toPixelsY(spec.height));
  client->setFixedSize(clientSize_);

  QButtonGroup* radioGroup = nullptr;
  for (const ControlSpec& c : spec.controls) {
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
      b->setAutoDefault(c.kind == Kind::DefPushButton);
      b->setFocusPolicy(Qt::StrongFocus);
      return b;
    }
    case Kind::GroupBox: {
      auto* g = new QGroupBox(text, client);
      g->setAlignment(HorizontalAlignment(c.style));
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
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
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
      l->setWordWrap(!(c.style & kVCenter) && toPixelsY(c.h) >= 2 * l->fontMetrics().height());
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

int DialogLayout::toPixelsX(int du) const { return MulDiv(du, baseX_, 4); }
int DialogLayout::toPixelsY(int du) const { return MulDiv(du, baseY_, 8); }

QRect DialogLayout::toPixels(const QRect& du) const {
  return QRect(toPixelsX(du.x()), toPixelsY(du.y()), toPixelsX(du.width()),
               toPixelsY(du.height()));
}

}  // namespace quenmar::ui
