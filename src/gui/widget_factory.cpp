/*
 * Builds the main window's widgets from the form definitions. BuildMainWindow first sets the
 * window's title, icon, font, place and fixed size. FormBuild then walks ui::MainForm() in order,
 * creating one widget per control inside the container of an earlier control, or a QTimer owned by
 * the window for timers, and records each entry by name. Once every control exists, children of
 * tab controls are moved into page coordinates where their declared tops all lie below the tab
 * strip. Any widget overhanging a clipping container then gets margins that keep its text in view.
 * A repeated name, an unknown parent or a missing tab page stops the build by throwing.
 */
#include "gui/widget_factory.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gui/fonts_and_theme.h"
#include "gui/html_viewer.h"
#include "gui/line_chart_view.h"
#include "gui/list_view.h"
#include "gui/pictures.h"
#include "gui/qt_text.h"
#include "gui/skin_button.h"
#include "gui/tab_control.h"
#include "gui/text_box.h"
#include "gui/trend_chart_view.h"
#include "ui/control_rules.h"
#include "ui/window.h"

namespace gui {
namespace {

using ui::ControlKind;

// Left, and any value the switch does not name, falls through to Qt::AlignLeft.
Qt::Alignment HorizontalAlignment(ui::Alignment alignment) {
  switch (alignment) {
    case ui::Alignment::Center:
      return Qt::AlignHCenter;
    case ui::Alignment::Right:
      return Qt::AlignRight;
    case ui::Alignment::Left:
      break;
  }
  return Qt::AlignLeft;
}

QColor ToQColor(ui::Color color) { return QColor(color.red, color.green, color.blue); }

// The palette is left untouched when neither color is set. A text color goes to all three text
// roles, so labels, edits and buttons all pick it up. A background fills Base, Window and Button.
// autoFillBackground is needed because plain widgets such as labels do not paint the Window color
// without it.
void ApplyColors(QWidget* widget, const ui::ControlDefinition& definition) {
  if (!definition.textColor && !definition.background) {
    return;
  }
  QPalette palette = widget->palette();
  if (definition.textColor) {
    const QColor color = ToQColor(*definition.textColor);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
  }
  if (definition.background) {
    const QColor color = ToQColor(*definition.background);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(palette);
}

// The typing filter of the form applied to the text an edit leaves, the only
// thing a validator is shown.
class TypingValidator : public QValidator {
 public:
  // Keeps a reference to the definition, not a copy, so the definition must outlive the edit that
  // owns this validator.
  TypingValidator(const ui::ControlDefinition& box, QObject* parent)
      : QValidator(parent), box_(box) {}

  // A rejected text is Invalid, never Intermediate, so the line edit refuses the keystroke
  // outright. The cursor position plays no part.
  State validate(QString& input, int& /*position*/) const override {
    return ui::CouldBeTyped(box_, S(input)) ? Acceptable : Invalid;
  }

 private:
  const ui::ControlDefinition& box_;
};

// Multi-line definitions get a TextBox whose scroll bars are either always on or always off, never
// shown as needed. Single-line ones get a QLineEdit, vertically centred and aligned horizontally
// as the form says.
QWidget* CreateEditBox(const ui::ControlDefinition& definition, QWidget* parent) {
  if (definition.multiLine) {
    auto* edit = new TextBox(parent);
    edit->setPlainText(ToDocument(definition.text));
    edit->setVerticalScrollBarPolicy(definition.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(definition.horizontalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    // A box that scrolls sideways keeps its lines whole; otherwise they wrap.
    edit->setLineWrapMode(definition.horizontalScrollBar ? QPlainTextEdit::NoWrap
                                                         : QPlainTextEdit::WidgetWidth);
    return edit;
  }
  auto* edit = new QLineEdit(Q(definition.text), parent);
  edit->setAlignment(HorizontalAlignment(definition.alignment) | Qt::AlignVCenter);
  // The input rules bind what the user types, never what the program sets
  // (QLineEdit::setMaxLength would cut programmatic texts too).
  if (ui::LimitsTyping(definition)) {
    // The validator is parented to the edit, so it is deleted with it.
    edit->setValidator(new TypingValidator(definition, edit));
  }
  return edit;
}

// Builds a flat, non-editable list that selects one whole row at a time. It has at least one
// column even when the definition lists none. Widths come from the column definitions, and because
// the last section does not stretch, the columns keep exactly those widths.
QWidget* CreateListView(const ui::ControlDefinition& definition, QWidget* parent) {
  auto* list = new ListView(parent);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  list->setColumnCount(std::max<int>(1, static_cast<int>(definition.columns.size())));
  QStringList captions;
  for (const ui::Column& column : definition.columns) {
    captions << Q(column.caption);
  }
  list->setHeaderLabels(captions);
  for (int i = 0; i < static_cast<int>(definition.columns.size()); ++i) {
    list->setColumnWidth(i, definition.columns[i].width);
  }
  return list;
}

// Where a widget will lie in its parent: a tab control lays its pages out
// only once shown, but the style already knows where.
QRect PlannedGeometry(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  // A TabControl's own stacked widget reports the style's page rectangle, because its geometry is
  // not laid out until the tab control is shown.
  if (qobject_cast<const QStackedWidget*>(&widget) != nullptr) {
    if (auto* tabs = qobject_cast<const TabControl*>(parent)) return tabs->PageRect();
  }
  // A page fills its stack from the origin, so its size is the stack's planned size, which the
  // branch above supplies.
  if (auto* pages = qobject_cast<const QStackedWidget*>(parent)) {
    return {QPoint(0, 0), PlannedGeometry(*pages).size()};
  }
  return widget.geometry();
}

// How far a widget reaches out of sight past each edge of the containers
// that clip it, the window included.
QMargins OutOfSight(const QWidget& widget, const QWidget& window) {
  // The loop stops only on reaching the window, so the widget must lie inside it. As the loop
  // climbs, place holds the widget's rectangle in the coordinates of w's parent. At each level it
  // is measured against that parent's planned size, or the window's size at the top, and each edge
  // keeps its largest overhang, never below zero. Example: a 100-wide widget at x=250 in a
  // 300-wide panel overhangs by 50 on the right. If that panel sits at x=20 in a 300-wide window,
  // the rectangle becomes 270..370, the overhang is 70, and 70 is kept.
  QRect place(QPoint(0, 0), widget.size());
  QMargins out;
  for (const QWidget* w = &widget; w != &window; w = w->parentWidget()) {
    place.translate(PlannedGeometry(*w).topLeft());
    const QSize room =
        w->parentWidget() == &window ? window.size() : PlannedGeometry(*w->parentWidget()).size();
    out.setLeft(std::max(out.left(), -place.x()));
    out.setTop(std::max(out.top(), -place.y()));
    out.setRight(std::max(out.right(), place.x() + place.width() - room.width()));
    out.setBottom(std::max(out.bottom(), place.y() + place.height() - room.height()));
  }
  return out;
}

// What is out of sight beyond a frame that is out of sight too.
QMargins InsideFrame(const QMargins& out, int frame) {
  // Takes the frame width off each overhang, clamped at zero. With a 2-pixel frame, an overhang of
  // 5 leaves 3 and one of 1 leaves 0.
  return {std::max(0, out.left() - frame), std::max(0, out.top() - frame),
          std::max(0, out.right() - frame), std::max(0, out.bottom() - frame)};
}

// A control that reaches out of sight keeps its place; what it shows stays
// where it can be seen: the plan pages' tab control starts left of its own
// page, and the one-key panel's result boxes run below the window. Counting
// the frame, out of sight too, in keeps the search list's columns beside its
// scroll bar. Single-line boxes and buttons reach out on the right by a few
// pixels at most, their text well inside; the draw video is cut on purpose
// by its panel.
void BringTextIntoSight(const ui::ControlDefinition& definition, QWidget* widget,
                        const QMargins& out) {
  // A multi-line edit is a TextBox and a single-line one a QLineEdit, hence the checked cast: only
  // the TextBox takes margins. A list view is always created as a ListView, so the static_cast
  // holds. Labels take the whole overhang as contents margins, with no frame subtracted. Every
  // other kind is left as it is.
  switch (definition.kind) {
    case ControlKind::EditBox:
      if (auto* box = qobject_cast<TextBox*>(widget)) {
        box->SetTextMargins(InsideFrame(out, box->frameWidth()));
      }
      break;
    case ControlKind::ListView: {
      auto* list = static_cast<ListView*>(widget);
      list->SetTextMargins(InsideFrame(out, list->frameWidth()));
      break;
    }
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
      widget->setContentsMargins(out);
      break;
    case ControlKind::Window:
    case ControlKind::ComboBox:
    case ControlKind::CheckBox:
    case ControlKind::RadioBox:
    case ControlKind::Button:
    case ControlKind::ImageButton:
    case ControlKind::PictureBox:
    case ControlKind::HtmlViewer:
    case ControlKind::Timer:
    case ControlKind::GroupBox:
    case ControlKind::Panel:
    case ControlKind::TabControl:
    case ControlKind::ProgressBar:
    case ControlKind::TrendChart:
    case ControlKind::LineChart:
      break;
  }
}

// The form's controls in order, each into the container built before it.
class FormBuild {
 public:
  explicit FormBuild(QWidget& window) : window_(window) {}

  // Runs in a single pass. A control's container must come earlier in ui::MainForm(), because
  // ContainerOf looks it up in the controls built so far. Declared geometry is applied in parent
  // coordinates, and PlaceTabChildren corrects it for tab pages afterwards. The overhang pass runs
  // last, so it measures the final positions.
  std::unordered_map<std::string, FormWidget> Run() {
    for (const ui::ControlDefinition& control : ui::MainForm()) {
      FormWidget entry;
      entry.definition = &control;
      if (control.kind == ControlKind::Timer) {
        entry.timer = new QTimer(&window_);
        entry.timer->setObjectName(Q(control.name));
      } else {
        entry.widget = CreateWidget(control, ContainerOf(control));
        entry.widget->setObjectName(Q(control.name));
        entry.widget->setGeometry(control.geometry.left, control.geometry.top,
                                  control.geometry.width, control.geometry.height);
      }
      // On a duplicate name, emplace keeps the first entry and the build throws. The widget just
      // created is still parented, so Qt owns it.
      if (!controls_.emplace(control.name, entry).second) {
        throw std::logic_error("the form names " + control.name + " twice");
      }
    }
    PlaceTabChildren();
    for (const auto& [name, control] : controls_) {
      if (control.widget == nullptr) continue;
      const QMargins out = OutOfSight(*control.widget, window_);
      if (!out.isNull()) BringTextIntoSight(*control.definition, control.widget, out);
    }
    return std::move(controls_);
  }

 private:
  // An empty parent name means the window itself. When the parent is a tab control, the page
  // numbered by definition.page becomes the container, so the control lands on that page. Any
  // other parent is used directly.
  QWidget* ContainerOf(const ui::ControlDefinition& definition) const {
    if (definition.parent.empty()) {
      return &window_;
    }
    const auto parent = controls_.find(definition.parent);
    if (parent == controls_.end()) {
      ui::ThrowNoControl(definition.parent);
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(parent->second.widget)) {
      QWidget* page = tabs->widget(definition.page);
      if (page == nullptr) {
        throw std::logic_error(definition.name + " is on a page its tab control lacks");
      }
      return page;
    }
    return parent->second.widget;
  }

  // Font and colors are applied after the switch, the same way for every kind. Window and Timer
  // have no widget and throw; Run never passes timers here.
  QWidget* CreateWidget(const ui::ControlDefinition& definition, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (definition.kind) {
      case ControlKind::Label:
      case ControlKind::TransparentLabel: {
        auto* label = new QLabel(Q(definition.text), parent);
        // Plain text, so a definition's text is never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(HorizontalAlignment(definition.alignment) | Qt::AlignVCenter);
        label->setWordWrap(definition.multiLine);
        widget = label;
        break;
      }
      case ControlKind::EditBox:
        widget = CreateEditBox(definition, parent);
        break;
      case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        for (const std::string& item : definition.items) {
          combo->addItem(Q(item));
        }
        combo->setCurrentIndex(definition.selectedItem);
        combo->setMaxVisibleItems(20);
        widget = combo;
        break;
      }
      case ControlKind::CheckBox: {
        auto* check = new QCheckBox(Q(definition.text), parent);
        check->setChecked(definition.checked);
        widget = check;
        break;
      }
      case ControlKind::RadioBox: {
        auto* radio = new QRadioButton(Q(definition.text), parent);
        // The radio joins its group before setChecked, so the initial check already obeys the
        // group's exclusivity.
        AddRadioToGroup(definition, radio);
        radio->setChecked(definition.checked);
        widget = radio;
        break;
      }
      case ControlKind::Button:
        widget = new QPushButton(Q(definition.text), parent);
        break;
      case ControlKind::ImageButton: {
        auto* button = new SkinButton(definition.skinned, definition.toggle, parent);
        button->setText(Q(definition.text));
        button->SetSelected(definition.initiallySelected);
        widget = button;
        break;
      }
      case ControlKind::ListView:
        widget = CreateListView(definition, parent);
        break;
      case ControlKind::TrendChart:
        widget = new TrendChartView(parent);
        break;
      case ControlKind::LineChart:
        widget = new LineChartView(definition.columns, parent);
        break;
      case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        // Runs from 0 to 100 and starts empty.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setAlignment(Qt::AlignCenter);
        widget = bar;
        break;
      }
      case ControlKind::PictureBox: {
        auto* picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(DigitPixmap(ui::Picture::kPlaceholder));
        widget = picture;
        break;
      }
      case ControlKind::HtmlViewer:
        widget = new HtmlViewer(parent);
        break;
      case ControlKind::GroupBox:
        widget = new QGroupBox(Q(definition.text), parent);
        break;
      case ControlKind::Panel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        widget = panel;
        break;
      }
      case ControlKind::TabControl: {
        auto* tabs = new TabControl(parent);
        for (const std::string& caption : definition.pages) {
          // One empty page per caption; controls naming this tab control as parent are placed on
          // these pages by ContainerOf.
          tabs->addTab(new QWidget(tabs), Q(caption));
        }
        tabs->setCurrentIndex(0);
        widget = tabs;
        break;
      }
      case ControlKind::Window:
      case ControlKind::Timer:
        throw std::logic_error(definition.name + " is not a control with a widget");
    }
    widget->setFont(FormFont(definition.font));
    ApplyColors(widget, definition);
    return widget;
  }

  void AddRadioToGroup(const ui::ControlDefinition& definition, QWidget* radio) {
    // On the first radio of a key, operator[] inserts a null pointer and the group is created
    // here, parented to that radio's container. Radios with the same key share one exclusive
    // group, even when they sit in different containers.
    QButtonGroup*& group = radioGroups_[ui::RadioGroup(definition)];
    if (group == nullptr) {
      group = new QButtonGroup(radio->parentWidget());
    }
    group->addButton(static_cast<QAbstractButton*>(radio));
  }

  // Pages whose children all sit below the tab strip were laid out in the
  // tab control's own coordinates: move them onto the page.
  void PlaceTabChildren() {
    for (const auto& [name, control] : controls_) {
      auto* tabs = qobject_cast<TabControl*>(control.widget);
      if (tabs == nullptr) {
        continue;
      }
      // Polishing applies the style, so that PageOrigin reflects the real height of the tab strip.
      tabs->ensurePolished();
      const QPoint origin = tabs->PageOrigin();
      std::vector<const FormWidget*> children;
      for (const auto& [childName, child] : controls_) {
        if (child.definition->parent == name && child.widget != nullptr) {
          children.push_back(&child);
        }
      }
      // A tab control's children are taken from all of its pages together. If any one of them is
      // declared above the page origin, every child keeps its declared geometry as page
      // coordinates. With no children, all_of is true and nothing moves.
      const bool belowStrip = std::all_of(
          children.begin(), children.end(),
          [&](const FormWidget* c) { return c->definition->geometry.top >= origin.y(); });
      if (!belowStrip) {
        continue;
      }
      for (const FormWidget* child : children) {
        // Example: with the page origin at (2,24), a child declared at (10,40) moves to (8,16).
        child->widget->move(child->definition->geometry.left - origin.x(),
                            child->definition->geometry.top - origin.y());
      }
    }
  }

  QWidget& window_;
  std::unordered_map<std::string, FormWidget> controls_;
  std::map<std::string, QButtonGroup*> radioGroups_;  // by ui::RadioGroup
};

}  // namespace

std::unordered_map<std::string, FormWidget> BuildMainWindow(QWidget& window) {
  const ui::WindowDefinition& definition = ui::MainWindowDefinition();
  window.setObjectName(QStringLiteral("主窗口"));
  window.setWindowTitle(Q(definition.caption));
  window.setWindowIcon(QIcon(WindowIconPixmap()));
  window.setFont(FormFont(ui::Font{}));
  window.move(definition.geometry.left, definition.geometry.top);
  // Every control sits at a fixed place: a larger window would only show
  // empty space.
  window.setFixedSize(definition.geometry.width, definition.geometry.height);
  return FormBuild(window).Run();
}

}  // namespace gui
