#pragma once
// The base of every control of our forms: a child window created from one
// row of a form's control table.
#include <windows.h>

#include <string>

#include "core/win_owners.h"
#include "ui/form_desc.h"

namespace ui {

// Where a control is made: the window it is created in and its id there.
struct ControlPlace {
  HWND parent = nullptr;
  int id = 0;
};

class TControl {
 public:
  TControl(const ControlDesc& desc, HWND parent);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  ControlKind kind() const { return kind_; }
  // Whether this control is of class Control: built-in classes by their
  // kind, External ones by the function that makes them (Control::make).
  template <typename Control>
  bool is() const {
    if constexpr (Control::kKind == ControlKind::External) {
      return kind_ == ControlKind::External && maker_ == &Control::make;
    } else {
      return kind_ == Control::kKind;
    }
  }

  const std::string& name() const { return name_; }
  HWND handle() const { return window_.get(); }
  HWND parentHandle() const { return parent_; }
  Align align() const { return align_; }
  std::uint8_t anchors() const { return anchors_; }
  SystemColour colour() const { return colour_; }
  void setColour(SystemColour colour);

  // Whether the control came into being; a form keeps only those that did.
  virtual bool created() const { return handle() != nullptr; }
  // Where controls of a container are created; nullptr for plain controls.
  virtual HWND containerHandle() const { return nullptr; }

  // Geometry relative to the parent's client area. Setting it applies the
  // constraints and takes the new distances to the parent's edges as the
  // ones the anchors keep.
  Bounds bounds() const;
  void setBounds(const Bounds& bounds);
  int left() const { return bounds().left; }
  int top() const { return bounds().top; }
  int width() const { return bounds().width; }
  int height() const { return bounds().height; }
  void setLeft(int left);
  void setTop(int top);
  void setWidth(int width);
  void setHeight(int height);

  // Follows a new parent client size: fills it when client-aligned,
  // otherwise keeps the anchored edges' distances.
  void followParent(int parentWidth, int parentHeight);

  bool visible() const;
  void setVisible(bool visible);
  // Puts the control above its siblings.
  void bringToFront();
  virtual bool enabled() const;
  virtual void setEnabled(bool enabled);

  std::string text() const;
  void setText(const std::string& text);

  // Gives the control the keyboard focus.
  void setFocus();
  bool focused() const;

  // Whether a press of Alt and this character (or the character alone while
  // a button has the focus) clicks the control: a button whose caption marks
  // it with "&".
  virtual bool acceptsAccelerator(char key) const;

  // The control of ours behind a child window, or nullptr.
  static TControl* fromHandle(HWND window);

 protected:
  // Creates the window; control classes call it from their constructors.
  void createWindow(const ControlDesc& desc, const char* windowClass, DWORD style, DWORD exStyle, int id);

 private:
  Bounds constrained(Bounds b) const;
  void place(const Bounds& b);
  void recordAnchors(const Bounds& b);

  ControlKind kind_;
  ControlMaker maker_;
  std::string name_;
  HWND parent_;
  Align align_;
  std::uint8_t anchors_;
  Constraints constraints_;
  SystemColour colour_;
  // Distances to the parent's right and bottom edges, kept by the anchors.
  int rightGap_ = 0;
  int bottomGap_ = 0;
  ATOM nameAtom_ = 0;
  core::UniqueWindow window_;
};

// Colour values of the system colours the tables name.
COLORREF colourValue(SystemColour colour);
HBRUSH colourBrush(SystemColour colour);

// The top-level window a child window sits in.
HWND topLevelOf(HWND window);

}  // namespace ui
