#pragma once
// The window the saver shows itself in: full screen ("/s") or as the
// preview inside a window of the display control panel ("/p"). It plays the
// main movie in the movie panel the installer uses when a player is
// registered; without one (or when the movie does not play) it shows the
// movie's background colour with the saver's name in the middle.
//
// The full-screen scene ends the application at a key, a mouse button, a
// mouse move beyond the tolerance (saver_input.h) or when another program
// takes the input; the preview ends when its window goes, which happens
// when the display control panel destroys the window it was drawn in.
#include <windows.h>

#include <memory>
#include <string>

#include "core/install_error.h"
#include "examples/saver/movie_look.h"
#include "examples/saver/saver_input.h"
#include "flash/VLM_FlashUtils.h"
#include "ui/application.h"

class TFlashPanel;

class SaverScene final : private ui::MessageHook {
 public:
  SaverScene(std::string saverName, std::string moviePath);
  ~SaverScene();
  SaverScene(const SaverScene&) = delete;
  SaverScene& operator=(const SaverScene&) = delete;

  // Makes the window and starts the movie (or reads its colour). 0, or the
  // system's error number when the window cannot be made.
  InstallError showFullScreen();
  InstallError showPreview(HWND parent);

  HWND handle() const { return window_.get(); }
  // Whether the movie panel plays the movie.
  bool moviePlaying() const { return panel_ != nullptr; }

 private:
  InstallError create(DWORD style, DWORD exStyle, HWND parent, const RECT& bounds);
  void startMovie();
  bool playInPanel();
  void paint(HDC dc) const;
  void end();
  void onMessage(MSG& message, bool& handled) override;
  bool endsFullScreen(const MSG& message);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::string saverName_;
  std::string moviePath_;
  bool fullScreen_ = false;
  bool ended_ = false;
  MovieLook look_;
  InputWatch input_;
  // The panel's player check asks the registered control at once instead
  // of pausing first: the saver only asks when a player is registered.
  FlashControlProbe probe_;
  core::UniqueWindow window_;
  std::unique_ptr<TFlashPanel> panel_;
};
