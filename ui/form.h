#pragma once
// A top-level window made from a FormDesc, a control table and an event
// table. Derived forms pass their tables in and override the handlers they
// use.
#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/install_error.h"
#include "core/win_owners.h"
#include "ui/control.h"
#include "ui/form_desc.h"

namespace ui {

class TForm;

// What a control reports to its form: a click (buttons, labels), the
// interval of a timer.
enum class ControlEvent : std::uint8_t { Click, Timer };

// One row of a form's event table: which handler of the form an event of
// the named control runs, as the form resource names it. A table is an
// array of rows of the derived form's type:
//   constexpr ui::EventRow<TInstallerForm> kEvents[] = {
//       ui::onClick("installBtn", &TInstallerForm::installBtnClick),
//       ui::onTimer("pauseTimer", &TInstallerForm::pauseTimerTimer)};
// The handlers must be accessible where the table is.
template <typename Form>
struct EventRow {
  const char* control;
  ControlEvent event;
  void (Form::*handler)();
};

template <typename Form>
constexpr EventRow<Form> onClick(const char* control, void (Form::*handler)()) {
  return {control, ControlEvent::Click, handler};
}
template <typename Form>
constexpr EventRow<Form> onTimer(const char* control, void (Form::*handler)()) {
  return {control, ControlEvent::Timer, handler};
}

// An event table as the form keeps it, whatever the form's type.
class EventTable {
 public:
  EventTable() = default;
  template <typename Form, std::size_t N>
  EventTable(const EventRow<Form> (&rows)[N]) : rows_(rows), count_(N), run_(&runRow<Form>) {}  // NOLINT

  // Runs the handler of the control's event; false when the table has none.
  bool run(TForm& form, std::string_view control, ControlEvent event) const {
    return run_ != nullptr && run_(form, rows_, count_, control, event);
  }

 private:
  using Runner = bool (*)(TForm&, const void*, std::size_t, std::string_view, ControlEvent);
  template <typename Form>
  static bool runRow(TForm& form, const void* rows, std::size_t count, std::string_view control, ControlEvent event) {
    const auto* row = static_cast<const EventRow<Form>*>(rows);
    for (std::size_t i = 0; i < count; ++i) {
      if (row[i].event == event && control == row[i].control && row[i].handler != nullptr) {
        (static_cast<Form&>(form).*row[i].handler)();
        return true;
      }
    }
    return false;
  }

  const void* rows_ = nullptr;
  std::size_t count_ = 0;
  Runner run_ = nullptr;
};

class TForm {
 public:
  TForm(const FormDesc& desc, std::span<const ControlDesc> controls, EventTable events = {});
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Creates the window (owned by owner) and its controls, runs formCreate,
  // then shows the window when the description says it is visible (unless
  // formCreate closed it: a form that ends itself while it is being made
  // never comes on screen).
  // TApplication::createForm calls it. 0, or the system's error number
  // (err::GeneralFailure when it gives none) when the window or one of its
  // controls could not be made: the form then holds no window, formCreate
  // has not run, and the caller ends with the code instead of using it.
  InstallError create(HWND owner);

  HWND handle() const { return window_.get(); }
  bool hasWindow() const { return static_cast<bool>(window_); }

  // Outer geometry in screen pixels.
  int left() const;
  int top() const;
  int width() const;
  int height() const;
  int clientWidth() const;
  int clientHeight() const;
  void setLeft(int left);
  void setTop(int top);
  void setPosition(int left, int top);
  // The outer size, never below the constraints.
  void setWidth(int width);
  void setHeight(int height);
  void setSize(int width, int height);

  // The smallest outer size, for the user's resizing and the program's.
  Constraints constraints() const { return constraints_; }
  void setConstraints(const Constraints& constraints);

  // Switches between a fixed and a resizable frame; the outer size stays,
  // the client area follows the new frame.
  BorderStyle borderStyle() const { return border_; }
  void setBorderStyle(BorderStyle border);

  SystemColour colour() const { return colour_; }
  void setColour(SystemColour colour);

  std::string caption() const;
  void setCaption(const std::string& caption);

  bool visible() const;
  void show();
  void hide();

  // Asks formCloseQuery, then closes: the main form ends the application,
  // any other form is hidden.
  void close();
  // Whether close() has closed the form (and not shown it again since).
  bool closed() const { return closed_; }

  TControl* findControl(std::string_view name) const;
  // The named control as its class; the table must hold it with that kind.
  template <typename Control>
  Control& control(std::string_view name) const {
    TControl* found = findControl(name);
    if (found == nullptr || !found->is<Control>()) controlMissing(name);
    return static_cast<Control&>(*found);
  }

  // Clicks the visible, enabled control that key is the accelerator of;
  // false when there is none.
  bool dialogChar(char key);

  // The form of ours behind a top-level window, or nullptr.
  static TForm* fromHandle(HWND window);

 protected:
  // Handlers in the manner of the form resources: creation, showing, every
  // change of size once the controls exist, the close question and the
  // close itself.
  virtual void formCreate() {}
  virtual void formShow() {}
  virtual void formResize() {}
  virtual bool formCloseQuery() { return true; }
  virtual void formClose() {}

  // Messages not handled here go to handleMessage first; return true when
  // the message was handled and result is set.
  virtual bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  InstallError createControls();
  void keepImagesBeneath();
  void destroyWindow();
  void alignControls(HWND container);
  void fire(const TControl& control, ControlEvent event);
  TControl* controlWithId(int id) const;
  LRESULT controlColour(HDC dc, HWND control);
  void keepMinimumSize(MINMAXINFO& info) const;
  [[noreturn]] static void controlMissing(std::string_view name);

  FormDesc desc_;
  std::span<const ControlDesc> table_;
  EventTable events_;
  Constraints constraints_;
  BorderStyle border_;
  SystemColour colour_;
  bool controlsCreated_ = false;
  bool closed_ = false;
  core::UniqueFont font_;
  core::UniqueWindow window_;
  // Destroyed before the window, whose destruction takes their windows.
  std::vector<std::unique_ptr<TControl>> controls_;
};

}  // namespace ui
