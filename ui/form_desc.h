#pragma once
// Form layouts as data: one FormDesc for the window and a table of
// ControlDesc rows, one per control, in the order the controls are created.
// The rows mirror the form resources the windows are designed from: kind,
// name, geometry in pixels and the settings that differ from the defaults.
// New control kinds add a ControlKind value, the settings they need and a
// control class; existing tables stay as they are.
#include <cstdint>
#include <memory>

namespace ui {

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class SystemColour : std::uint8_t { ButtonFace, Window, WindowText, White };

// Window borders as the form resources name them.
enum class BorderStyle : std::uint8_t {
  Single,    // fixed size, caption
  Sizeable,  // resizable frame, caption
};

// Which of the caption's boxes a form has; the close box comes with the
// system menu.
enum BorderIcon : std::uint8_t {
  SystemMenu = 1,
  MinimizeBox = 2,
  MaximizeBox = 4,
};

// The smallest size the control (or form) may be given, by the program or by
// the user; 0 sets no limit.
struct Constraints {
  int minWidth = 0;
  int minHeight = 0;
};

struct FontDesc {
  const char* name = "MS Sans Serif";
  int height = -11;  // 8 point at 96 pixels per inch
};

// Forms are laid out in pixels exactly as their tables say: never scaled
// with the system font, shown in the normal window state (neither minimised
// nor maximised).
struct FormDesc {
  const char* name = "";
  const char* caption = "";
  // Left and top in screen pixels; width and height are the outer size, or
  // the client size when clientSize is set.
  Bounds bounds;
  bool clientSize = false;
  BorderStyle border = BorderStyle::Sizeable;
  std::uint8_t borderIcons = SystemMenu | MinimizeBox | MaximizeBox;
  bool alwaysOnTop = false;
  SystemColour colour = SystemColour::ButtonFace;
  FontDesc font;
  bool visible = false;
  // Smallest outer size.
  Constraints constraints;

  // Settings that differ from the defaults, in the manner of a form
  // resource: form("name", {...}).clientSized().bordered(...)...
  constexpr FormDesc clientSized() const { return with(&FormDesc::clientSize, true); }
  constexpr FormDesc bordered(BorderStyle style, std::uint8_t icons) const {
    FormDesc d = *this;
    d.border = style;
    d.borderIcons = icons;
    return d;
  }
  constexpr FormDesc onTop() const { return with(&FormDesc::alwaysOnTop, true); }
  constexpr FormDesc coloured(SystemColour c) const { return with(&FormDesc::colour, c); }
  constexpr FormDesc withFont(FontDesc f) const { return with(&FormDesc::font, f); }
  constexpr FormDesc visibleFromCreation() const { return with(&FormDesc::visible, true); }
  constexpr FormDesc withCaption(const char* text) const { return with(&FormDesc::caption, text); }
  constexpr FormDesc constrained(Constraints c) const { return with(&FormDesc::constraints, c); }

 private:
  template <typename Field, typename Value>
  constexpr FormDesc with(Field FormDesc::*field, Value value) const {
    FormDesc d = *this;
    d.*field = value;
    return d;
  }
};

constexpr FormDesc form(const char* name, Bounds bounds) {
  FormDesc d;
  d.name = name;
  d.bounds = bounds;
  return d;
}

// The kinds of control a table row can name. External is a kind made
// outside this layer: its row names the function that makes it (see
// ControlDesc::madeBy), so a subsystem adds a control without this file
// knowing it.
enum class ControlKind : std::uint8_t { Label, Panel, Image, ProgressBar, Button, Memo, Timer, External };

// How a control follows its parent's client area.
enum class Align : std::uint8_t {
  None,    // placed by its bounds and anchors
  Client,  // fills the parent's client area, also after a resize
};

// The edges of its parent a control keeps its distance to when the parent's
// size changes. Left and right together stretch it; right alone moves it.
enum Anchor : std::uint8_t {
  AnchorLeft = 1,
  AnchorTop = 2,
  AnchorRight = 4,
  AnchorBottom = 8,
};

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextLayout : std::uint8_t { Top, Center };

struct LabelSettings {
  TextAlign alignment = TextAlign::Left;
  TextLayout layout = TextLayout::Top;
};

// A panel's outer bevel: a one-pixel frame drawn inside its bounds.
enum class Bevel : std::uint8_t { None, Lowered, Raised };

struct PanelSettings {
  Bevel bevel = Bevel::Raised;
};

struct ImageSettings {
  bool center = false;   // an unstretched picture sits in the middle
  bool stretch = false;  // the picture fills the whole control
};

struct ProgressBarSettings {
  int min = 0;
  int max = 100;
  int position = 0;
  int step = 10;
};

enum class ScrollBars : std::uint8_t { None, Vertical };

struct MemoSettings {
  bool readOnly = false;
  ScrollBars scrollBars = ScrollBars::None;
};

struct TimerSettings {
  unsigned interval = 1000;  // milliseconds
};

class TControl;
struct ControlPlace;
struct ControlDesc;
// Makes a control of an External kind; returns nullptr when it cannot.
using ControlMaker = std::unique_ptr<TControl> (*)(const ControlDesc& desc, const ControlPlace& place);

struct ControlDesc {
  ControlKind kind = ControlKind::Label;
  const char* name = "";
  Bounds bounds;
  // The container control this one sits in; nullptr for the form itself.
  const char* parent = nullptr;
  Align align = Align::None;
  std::uint8_t anchors = AnchorLeft | AnchorTop;
  Constraints constraints;
  bool visible = true;
  // For a timer: whether it runs from creation.
  bool enabled = true;
  const char* caption = "";
  SystemColour colour = SystemColour::ButtonFace;
  // The settings of the row's kind; the others keep their defaults.
  LabelSettings label;
  PanelSettings panel;
  ImageSettings image;
  ProgressBarSettings progress;
  MemoSettings memo;
  TimerSettings timer;
  ControlMaker maker = nullptr;  // External kinds only

  // Settings that differ from the defaults:
  // control(kind, "name", {...}).in("panel").aligned(Align::Client)...
  constexpr ControlDesc in(const char* container) const { return with(&ControlDesc::parent, container); }
  constexpr ControlDesc aligned(Align a) const { return with(&ControlDesc::align, a); }
  constexpr ControlDesc anchored(std::uint8_t edges) const { return with(&ControlDesc::anchors, edges); }
  constexpr ControlDesc constrained(Constraints c) const { return with(&ControlDesc::constraints, c); }
  constexpr ControlDesc hidden() const { return with(&ControlDesc::visible, false); }
  constexpr ControlDesc disabled() const { return with(&ControlDesc::enabled, false); }
  constexpr ControlDesc withCaption(const char* text) const { return with(&ControlDesc::caption, text); }
  constexpr ControlDesc coloured(SystemColour c) const { return with(&ControlDesc::colour, c); }
  constexpr ControlDesc textPlaced(TextAlign a, TextLayout l) const {
    return with(&ControlDesc::label, LabelSettings{a, l});
  }
  constexpr ControlDesc bevelled(Bevel b) const { return with(&ControlDesc::panel, PanelSettings{b}); }
  constexpr ControlDesc picture(ImageSettings s) const { return with(&ControlDesc::image, s); }
  constexpr ControlDesc range(ProgressBarSettings s) const { return with(&ControlDesc::progress, s); }
  constexpr ControlDesc text(MemoSettings s) const { return with(&ControlDesc::memo, s); }
  constexpr ControlDesc every(unsigned milliseconds) const {
    return with(&ControlDesc::timer, TimerSettings{milliseconds});
  }
  constexpr ControlDesc madeBy(ControlMaker make) const { return with(&ControlDesc::maker, make); }

 private:
  template <typename Field, typename Value>
  constexpr ControlDesc with(Field ControlDesc::*field, Value value) const {
    ControlDesc d = *this;
    d.*field = value;
    return d;
  }
};

constexpr ControlDesc control(ControlKind kind, const char* name, Bounds bounds) {
  ControlDesc d;
  d.kind = kind;
  d.name = name;
  d.bounds = bounds;
  // Text boxes show the window colour, as the system's own do.
  if (kind == ControlKind::Memo) d.colour = SystemColour::Window;
  return d;
}

// A row of an External kind, made by make.
constexpr ControlDesc externalControl(ControlMaker make, const char* name, Bounds bounds) {
  return control(ControlKind::External, name, bounds).madeBy(make);
}

}  // namespace ui
