#pragma once
// The movie panel's work, apart from the window layer it is shown in: read
// the movie (expanding a compressed one into the panel's temporary folder),
// check the installed player against the movie's version, create the player
// control inside the panel's window and start the movie there; stop it, close
// it, give it the focus, and obey the movie's "ALLOWSCALE" command.
// TFlashPanel (flash_panel.h) is this over a control of our window layer.
//
// Every failure ends playMovie with a code; nothing is raised:
//   0                         the movie plays (or: empty path, same path again)
//   movie codes               -404, -405, -406 and the reader's own codes
//                             (flash/swf_reader.h, swf_inflate.h), or the
//                             system's number when the temporary folder
//                             cannot be made
//   err::PlayerRequired       no control could be created to learn the
//                             player's version
//   err::PlayerTooOldForMovie the player's major version is below the
//                             movie's version
//   err::PlayerControlFailed  no control for playing, or the control failed
//                             while the movie was being started
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/install_error.h"
#include "flash/activex_host.h"
#include "flash/swf_reader.h"

class FlashControlProbe;

// What the panel needs of the window it is: its handle (the control's
// parent), its colour (white until a movie is closed, then black), and a
// turn of the message loop.
class FlashPanelHost {
 public:
  virtual HWND panelHandle() const = 0;
  virtual void turnBlack() = 0;
  // Handles one message that is waiting (the destroyed control's last
  // ones); returns at once when none is.
  virtual void handlePendingMessage() = 0;

 protected:
  ~FlashPanelHost() = default;
};

class FlashPanelLogic : private flash::AxEventHandler {
 public:
  // Creation: no control yet; the panel is white.
  explicit FlashPanelLogic(FlashPanelHost& host);
  // Removes the temporary folder with everything in it, then the control.
  virtual ~FlashPanelLogic();
  FlashPanelLogic(const FlashPanelLogic&) = delete;
  FlashPanelLogic& operator=(const FlashPanelLogic&) = delete;

  // An empty path, or the path of the last call (whatever its outcome), is
  // 0 and does nothing. Otherwise: read the movie, check the player, stop
  // the earlier control, create a new one and start the movie in it (the
  // file as given, also for a compressed movie). Codes: see above.
  InstallError playMovie(const std::string& path);
  // Only while the panel is visible and has a control: repaints the panel
  // and gives the input focus to the panel and then to the control.
  void focusMovie();
  // Stops and destroys the control, turns the panel black and forgets the
  // path, so that the same movie can be played again.
  void closeMovie();
  // The control follows the panel's client area.
  void panelResized();

  // The four published properties; defaultSWF and scaleFactor are only kept.
  bool enableAllowScale = false;
  std::int32_t scaleFactor = 0;
  std::string defaultSWF;
  const std::string& swfFilename() const { return swfFilename_; }

  // The movie as read, and the panel's temporary folder (empty until the
  // first compressed movie).
  const SwfMovieInfo& movie() const { return movie_; }
  const std::string& inflateFolder() const { return inflateFolder_; }
  // The hosted control, or nullptr.
  flash::AxControl* flashControl() const { return flashControl_.get(); }

  // The probe the player check uses (the process's by default).
  void useControlProbe(FlashControlProbe& probe) { probe_ = &probe; }

 private:
  InstallError readMovie();
  InstallError checkFlashPlayerForMovie();
  InstallError stopMovie();
  InstallError createFlashControl();
  bool setUpControl(flash::AxControl& control);
  InstallError startMovie();
  void onFlashCommand(const wchar_t* command, const wchar_t* args);
  void onFSCommand(const wchar_t* command, const wchar_t* args) override;
  RECT clientArea() const;

  FlashPanelHost& host_;
  FlashControlProbe* probe_;
  std::unique_ptr<flash::AxControl> flashControl_;
  std::string swfFilename_;
  std::string inflateFolder_;
  SwfMovieInfo movie_;
};
