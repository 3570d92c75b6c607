/*
 * Gives Qt widgets a silver look on top of Fusion. SilverStyle proxies Fusion's hints, metrics,
 * sizes, primitives and controls, and draws its own command buttons, focus rectangles, radio
 * indicators and tabs for widgets IsSilver accepts. It draws line edits and list frames only for
 * widgets that are themselves SkinData, and header sections for skinned widgets or their children.
 * Everything else goes to Fusion. Colours come from a widget's SkinData when SkinOf finds one,
 * else from silver constants. SilverPalette supplies the matching colours for all three palette
 * groups.
 */
#include "ui/toolkit/qt/silver_style.h"

#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTreeView>
#include <algorithm>

#include "ui/toolkit/application.h"
#include "ui/toolkit/qt/skin.h"

namespace tessaly::qt {

namespace {

// Uses the skin's colour when the widget has skin data, and the silver default when SkinOf gives
// null, including for a null widget.
QColor BorderOf(const QWidget* widget) {
  const SkinData* skin = SkinOf(widget);
  return skin != nullptr ? skin->border : silver::kBorder;
}

QColor BodyOf(const QWidget* widget) {
  const SkinData* skin = SkinOf(widget);
  return skin != nullptr ? skin->body : silver::kBody;
}

// True only when the widget object itself derives from SkinData and is a QTreeView. The
// frame-width metric and the frame painter test this before reading SkinOf(widget)->border_width.
bool IsSkinListView(const QWidget* widget) {
  return widget != nullptr && dynamic_cast<const SkinData*>(widget) != nullptr &&
         qobject_cast<const QTreeView*>(widget) != nullptr;
}

bool IsSkinLineEdit(const QWidget* widget) {
  return widget != nullptr && dynamic_cast<const SkinData*>(widget) != nullptr &&
         qobject_cast<const QLineEdit*>(widget) != nullptr;
}

void DrawSilverButton(const QStyleOption* option, QPainter* p, const QWidget* widget) {
  const bool enabled = option->state & QStyle::State_Enabled;
  const bool pressed = option->state & (QStyle::State_Sunken | QStyle::State_On);
  const bool hover = enabled && (option->state & QStyle::State_MouseOver);
  // The half-pixel inset centres the 1-pixel antialiased outline on pixel centres, so it stays
  // crisp and inside option->rect.
  const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);

  // The first matching state wins: disabled, then pressed, then hover, then normal. A button
  // pressed under the mouse shows the pressed face.
  const tessaly::silver::ButtonFace& face = !enabled  ? tessaly::silver::kButtonDisabled
                                            : pressed ? tessaly::silver::kButtonPressed
                                            : hover   ? tessaly::silver::kButtonHot
                                                      : tessaly::silver::kButtonNormal;
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  fill.setColorAt(0, ToQColor(face.top));
  if (face.has_middle) fill.setColorAt(0.5, ToQColor(face.middle));
  fill.setColorAt(1, ToQColor(face.bottom));
  // At rest the button keeps the control's own border colour.
  const bool at_rest = enabled && !pressed && !hover;
  const QColor edge = at_rest ? BorderOf(widget) : ToQColor(face.edge);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(edge, 1));
  p->setBrush(fill);
  p->drawRoundedRect(box, 2.5, 2.5);
  // A white sheen one unit below the top edge, inset 2.5 so it clears the rounded corners. It is
  // left off when pressed or disabled, so a pressed button looks sunk.
  if (enabled && !pressed) {
    p->setPen(QColor(255, 255, 255, 170));
    p->drawLine(box.topLeft() + QPointF(2.5, 1), box.topRight() + QPointF(-2.5, 1));
  }
  p->restore();
}

void DrawRadioIndicator(const QStyleOption* option, QPainter* p) {
  const bool enabled = option->state & QStyle::State_Enabled;
  const bool checked = option->state & QStyle::State_On;
  const bool hover = enabled && (option->state & QStyle::State_MouseOver);
  const bool sunken = option->state & QStyle::State_Sunken;
  const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);

  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  if (!enabled) {
    fill.setColorAt(0, QColor(240, 240, 240));
    fill.setColorAt(1, QColor(240, 240, 240));
  } else if (sunken) {
    fill.setColorAt(0, QColor(200, 204, 210));
    fill.setColorAt(1, QColor(234, 236, 239));
  } else {
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, hover ? QColor(222, 230, 241) : QColor(221, 222, 224));
  }
  // hover already requires enabled, so the hover edge never replaces the disabled grey.
  QColor edge = silver::kBorder.darker(115);
  if (!enabled) edge = QColor(176, 176, 176);
  if (hover) edge = QColor(80, 110, 156);
  p->setPen(QPen(edge, 1));
  p->setBrush(fill);
  p->drawEllipse(box);
  if (checked) {
    // The dot sits 3.5 inside the outline. With the 13-pixel indicator from pixelMetric, the box
    // is 12 wide, so r = 6 - 3.5 = 2.5.
    const qreal r = box.width() / 2 - 3.5;
    // The gradient's centre is moved up and left of the dot's centre, so the dot looks lit from
    // the top left.
    QRadialGradient dot(box.center() - QPointF(r / 3, r / 3), r * 1.6);
    dot.setColorAt(0, enabled ? QColor(110, 116, 124) : QColor(190, 190, 190));
    dot.setColorAt(1, enabled ? QColor(30, 32, 36) : QColor(150, 150, 150));
    p->setPen(Qt::NoPen);
    p->setBrush(dot);
    p->drawEllipse(box.center(), r, r);
  }
  p->restore();
}

void DrawTab(const QStyleOptionTab* tab, QPainter* p, const QWidget* widget) {
  const bool selected = tab->state & QStyle::State_Selected;
  const bool hover = (tab->state & QStyle::State_MouseOver) && (tab->state & QStyle::State_Enabled);
  const QColor edge = BorderOf(widget);
  const QColor body = BodyOf(widget);
  p->save();
  if (selected) {
    // Taller than the others and open at the bottom, so it flows into its page.
    const QRect r = tab->rect.adjusted(0, 0, -2, 0);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, ToQColor(tessaly::silver::kTabSelectedTop));
    fill.setColorAt(0.6, body);
    p->fillRect(r.adjusted(1, 1, 0, 0), fill);
    p->setPen(edge);
    // Left, right and top edges only, with the corner pixels skipped. No bottom edge is drawn, so
    // the tab stays open into its page.
    p->drawLine(r.left(), r.top() + 1, r.left(), r.bottom());
    p->drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    p->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    p->setPen(ToQColor(tessaly::silver::kTabSelectedLine));
    p->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
  } else {
    // Unselected tabs start 3 pixels lower and end 1 higher, so the selected tab, drawn over its
    // full rect, stands taller.
    const QRect r = tab->rect.adjusted(0, 3, -2, -1);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, hover ? QColor(255, 255, 255) : ToQColor(tessaly::silver::kTabTop));
    fill.setColorAt(1, hover ? QColor(220, 227, 236) : ToQColor(tessaly::silver::kTabBottom));
    p->fillRect(r.adjusted(1, 1, 0, 0), fill);
    p->setPen(edge);
    p->drawLine(r.left(), r.top() + 1, r.left(), r.bottom());
    p->drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    p->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
  }
  p->restore();
}

void DrawHeaderSection(const QStyleOption* option, QPainter* p, const QWidget* widget) {
  const QRect r = option->rect;
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, QColor(253, 253, 253));
  fill.setColorAt(1, QColor(222, 223, 226));
  p->save();
  p->fillRect(r, fill);
  p->setPen(QColor(190, 191, 194));
  // A vertical divider on the section's right side, inset 3 pixels from top and bottom. The skin's
  // border colour then closes the section at its bottom.
  p->drawLine(r.topRight() + QPoint(0, 3), r.bottomRight() - QPoint(0, 3));
  p->setPen(BorderOf(widget));
  p->drawLine(r.bottomLeft(), r.bottomRight());
  p->restore();
}

}  // namespace

// Fusion is the base style, and the proxy owns it.
SilverStyle::SilverStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int SilverStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* return_data) const {
  switch (hint) {
    case SH_ToolTip_WakeUpDelay:
      // With no application object, the hint falls through to Fusion's delay.
      if (const TApplication* application = ApplicationOrNull()) return application->HintPause();
      break;
    case SH_LineEdit_PasswordCharacter:
      // A skinned widget uses its own password character. Other line edits get '*'.
      if (const SkinData* skin = SkinOf(widget)) return skin->password_char.unicode();
      return '*';
    case SH_UnderlineShortcut:
      return 1;
    case SH_ItemView_ShowDecorationSelected:
      return 1;
    case SH_TabBar_Alignment:
      return Qt::AlignLeft;
    default:
      break;
  }
  return QProxyStyle::styleHint(hint, option, widget, return_data);
}

int SilverStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
  switch (metric) {
    case PM_DefaultFrameWidth:
      // The frame width equals the skin's border width, so the view's contents start inside the
      // bands that PE_Frame paints.
      if (IsSkinListView(widget)) return SkinOf(widget)->border_width;
      break;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      // A 13-pixel indicator; DrawRadioIndicator's dot size assumes it.
      if (IsSilver(widget)) return 13;
      break;
    case PM_RadioButtonLabelSpacing:
      if (IsSilver(widget)) return 4;
      break;
    case PM_TabBarTabHSpace:
      if (IsSilver(widget)) return 18;
      break;
    case PM_TabBarTabOverlap:
    case PM_TabBarBaseOverlap:
      if (IsSilver(widget)) return 0;
      break;
    default:
      break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize SilverStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                    const QSize& size, const QWidget* widget) const {
  QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
  // Silver tab bars get a fixed height, kTabHeight + 1, whatever their text needs. The width still
  // comes from Fusion.
  if (type == CT_TabBarTab && IsSilver(widget)) result.setHeight(kTabHeight + 1);
  return result;
}

// Each case draws and returns only for the widgets it tests. Otherwise it breaks out to Fusion's
// drawing.
void SilverStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case PE_PanelButtonCommand:
      if (IsSilver(widget)) {
        DrawSilverButton(option, painter, widget);
        return;
      }
      break;
    case PE_FrameFocusRect:
      if (IsSilver(widget)) {
        painter->save();
        QPen dots(ToQColor(tessaly::silver::kFocusDots), 1, Qt::DotLine);
        painter->setPen(dots);
        painter->setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the 1-pixel outline inside the rect. Without it, drawRect
        // covers one pixel past the right and bottom.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
      }
      break;
    case PE_IndicatorRadioButton:
      if (IsSilver(widget)) {
        DrawRadioIndicator(option, painter);
        return;
      }
      break;
    case PE_PanelLineEdit:
      if (IsSkinLineEdit(widget)) {
        const bool enabled = option->state & State_Enabled;
        painter->save();
        // The field uses the palette's Base colour, from the Disabled group when the widget is
        // disabled and from the Active group otherwise.
        painter->fillRect(
            option->rect,
            option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
        // A disabled field's border is drawn 25 percent lighter than the skin's border.
        painter->setPen(enabled ? BorderOf(widget) : BorderOf(widget).lighter(125));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
      }
      break;
    case PE_FrameLineEdit:
      if (IsSkinLineEdit(widget)) {
        painter->save();
        painter->setPen(BorderOf(widget));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
      }
      break;
    case PE_Frame:
      if (IsSkinListView(widget)) {
        // Four solid bands, each border_width thick. With width 2 on a 100x50 rect at the origin,
        // the bands cover rows 0-1 and 48-49 and columns 0-1 and 98-99.
        const int width = SkinOf(widget)->border_width;
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(BorderOf(widget));
        const QRect r = option->rect;
        painter->drawRect(r.left(), r.top(), r.width(), width);
        painter->drawRect(r.left(), r.bottom() - width + 1, r.width(), width);
        painter->drawRect(r.left(), r.top(), width, r.height());
        painter->drawRect(r.right() - width + 1, r.top(), width, r.height());
        painter->restore();
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SilverStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  switch (element) {
    case CE_TabBarTabShape:
      if (IsSilver(widget)) {
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
          DrawTab(tab, painter, widget);
          return;
        }
      }
      break;
    case CE_HeaderSection:
      // A header usually sits inside its view, so the parent's skin counts as well as the widget's
      // own.
      if (SkinOf(widget) != nullptr || (widget && SkinOf(widget->parentWidget()))) {
        DrawHeaderSection(option, painter, widget);
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

// Sets the same roles in the Active, Inactive and Disabled groups. Only the Disabled group
// differs, in its text, base and highlight colours, so inactive windows look like active ones.
QPalette SilverPalette() {
  QPalette palette;
  const QColor face = silver::kFace;
  const QColor text = ToQColor(tessaly::silver::kText);
  const QColor grey_text = ToQColor(tessaly::silver::kGreyText);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    palette.setColor(group, QPalette::Window, face);
    palette.setColor(group, QPalette::Button, face);
    palette.setColor(
        group, QPalette::Base,
        ToQColor(disabled ? tessaly::silver::kDisabledField : tessaly::silver::kField));
    // Rows of views that alternate their background use this light grey between the field-coloured
    // rows.
    palette.setColor(group, QPalette::AlternateBase, QColor(246, 246, 246));
    palette.setColor(group, QPalette::WindowText, disabled ? grey_text : text);
    palette.setColor(group, QPalette::Text, disabled ? grey_text : text);
    palette.setColor(group, QPalette::ButtonText, disabled ? grey_text : text);
    // Placeholder text is grey in every group, enabled or not.
    palette.setColor(group, QPalette::PlaceholderText, grey_text);
    palette.setColor(group, QPalette::BrightText, Qt::white);
    palette.setColor(group, QPalette::Light, Qt::white);
    palette.setColor(group, QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(group, QPalette::Dark, silver::kBorder);
    palette.setColor(group, QPalette::Shadow, QColor(105, 105, 105));
    // A disabled selection shows in plain grey instead of the silver highlight colour.
    palette.setColor(group, QPalette::Highlight,
                     disabled ? QColor(190, 190, 190) : silver::kHighlight);
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
    // Tooltips get a pale yellow background with the normal text colour in every group.
    palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(group, QPalette::ToolTipText, text);
  }
  return palette;
}

}  // namespace tessaly::qt
