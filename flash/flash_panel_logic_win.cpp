/*
 * Runs the movie panel's work as one chain from playMovie: read the movie's header (a compressed
 * movie is first expanded into the panel's folder), probe the installed player and compare its
 * major version with the movie's, stop any earlier control, create a new control over the panel's
 * client area, set it up and start the movie. Each step runs only while the steps before it gave
 * 0. The host supplies the parent window, the black colour and a turn of the message loop. The
 * player's FSCommand events come back through onFSCommand, where only the scaling command changes
 * movie_.
 */
#include "flash/flash_panel_logic.h"

#include "core/log_file.h"
#include "flash/VLM_FlashUtils.h"
#include "flash/player_control.h"
#include "flash/swf_format.h"
#include "flash/swf_inflate.h"
#include "system/VLM_FileUtils.h"

namespace {

// Upper bound on creation attempts in createFlashControl. Each attempt builds a fresh control
// object.
constexpr int kControlCreations = 10000;

// Only a to z are raised, so the command compare does not depend on the locale.
wchar_t asciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The length of the part of `text` that matches `upper` (upper-case ASCII)
// when compared in upper case.
std::size_t matchingLength(const wchar_t* text, const char* upper) {
  // Stops at the end of either text or at the first mismatch, e.g. "Tr" against "TRUE" gives 2 and
  // "true" gives 4.
  std::size_t i = 0;
  while (upper[i] != '\0' && text[i] != L'\0' && asciiUpper(text[i]) == static_cast<wchar_t>(upper[i])) ++i;
  return i;
}

}  // namespace

FlashPanelLogic::FlashPanelLogic(FlashPanelHost& host) : host_(host), probe_(&flashControlProbe()) {}

FlashPanelLogic::~FlashPanelLogic() {
  // The folder exists only once a compressed movie was expanded into it.
  if (!inflateFolder_.empty()) removeFolderTree(inflateFolder_);
  flashControl_.reset();
}

// --- Playing ----------------------------------------------------------------------

InstallError FlashPanelLogic::playMovie(const std::string& path) {
  logFile("playMovie", path.c_str());
  if (path.empty() || path == swfFilename_) return err::Success;
  // The path is stored before anything is read, so a path that failed is also skipped on its next
  // call; only closeMovie clears it.
  swfFilename_ = path;
  InstallError result = readMovie();
  if (result == err::Success) result = checkFlashPlayerForMovie();
  // The earlier control is touched only after the new movie passed the reader and the player
  // check, so a bad movie leaves the playing one alone.
  if (result == err::Success) stopMovie();
  if (result == err::Success) result = createFlashControl();
  if (result == err::Success) result = startMovie();
  return result;
}

// A missing file is no error: nothing is read, and the control is given
// the path all the same.
InstallError FlashPanelLogic::readMovie() {
  InstallError result = readSWFFileFormatType(swfFilename_, movie_);
  if (result != err::Success) return result;
  if (movie_.swfSignature == swf::kPlainSignature) return readSWFFile_FWS_Format(swfFilename_, movie_);
  if (movie_.swfSignature == swf::kCompressedSignature) {
    // The inflater fills inflateFolder_ on first use, and later movies reuse it. The expanded copy
    // is read only for its header.
    result = inflateSWFFileToTempFile(swfFilename_, inflateFolder_);
    if (result == err::Success) result = readSWFFile_FWS_Format(inflateFolder_ + swf::kUncompressedName, movie_);
  }
  return result;
}

InstallError FlashPanelLogic::checkFlashPlayerForMovie() {
  bool found = false;
  std::int32_t major = 0;
  // When no player is found, the version comparison below is skipped. With movie version 8 and
  // player major 7, the result is PlayerTooOldForMovie.
  const InstallError probed = probe_->probeFlashControl(kPanelProbeAttempts, found, major);
  if (probed != err::Success) return probed;
  if (found && movie_.swfVersion > major) return err::PlayerTooOldForMovie;
  return err::Success;
}

// A control that refuses to stop is kept as it is (and is used again).
InstallError FlashPanelLogic::stopMovie() {
  if (!flashControl_) return err::Success;
  // A refused stop returns before destroy, so the old control stays in flashControl_. The loop in
  // createFlashControl then keeps it, and startMovie loads the new movie into it.
  if (FAILED(flashControl_->call(flash::kStopPlayMethod))) return err::PlayerStopFailed;
  flashControl_->destroy();
  // One waiting message is handled between destroy and reset, while the object still exists for
  // the control's last messages.
  host_.handlePendingMessage();
  flashControl_.reset();
  return err::Success;
}

InstallError FlashPanelLogic::createFlashControl() {
  // A control object whose create call failed is freed at the end of its iteration. The loop ends
  // at the first control that was created.
  for (int attempt = 0; attempt < kControlCreations && !flashControl_; ++attempt) {
    auto control = std::make_unique<flash::AxControl>();
    if (FAILED(control->create(flash::kPlayerClassId, host_.panelHandle(), clientArea()))) continue;
    flashControl_ = std::move(control);
    // A control that fails here is kept as far as it was set up.
    setUpControl(*flashControl_);
  }
  return flashControl_ ? err::Success : err::PlayerControlFailed;
}

bool FlashPanelLogic::setUpControl(flash::AxControl& control) {
  using flash::AxValue;
  // Chained with &&, so the first failing call skips the rest; e.g. a failed event connection
  // leaves scale mode, alignment, window mode and menu at the control's own settings.
  return SUCCEEDED(control.connectEvents(flash::kPlayerEventsId, *this)) &&
         SUCCEEDED(control.putProperty(flash::kScaleModeDispId, AxValue::integer(0))) &&
         SUCCEEDED(
             control.call(flash::kSetVariableMethod, {AxValue::string(L"Align"), AxValue::string(L"AlClient")})) &&
         SUCCEEDED(control.putProperty(flash::kWModeDispId, AxValue::string(L"Opaque"))) &&
         SUCCEEDED(control.putProperty(flash::kMenuDispId, AxValue::boolean(false)));
}

// The control is given the movie file itself, also for a compressed movie.
InstallError FlashPanelLogic::startMovie() {
  flash::AxControl& control = *flashControl_;
  // The control is hidden while the movie is set and played, then shown again. A failure skips the
  // later steps, which can leave it hidden.
  const bool started =
      SUCCEEDED(control.doVerb(OLEIVERB_HIDE)) &&
      SUCCEEDED(control.putProperty(flash::kMovieDispId, flash::AxValue::ansiString(swfFilename_.c_str()))) &&
      SUCCEEDED(control.call(flash::kPlayMethod)) && SUCCEEDED(control.doVerb(OLEIVERB_SHOW));
  return started ? err::Success : err::PlayerControlFailed;
}

// --- The rest -----------------------------------------------------------------------

void FlashPanelLogic::focusMovie() {
  HWND panel = host_.panelHandle();
  if (!flashControl_ || panel == nullptr || !IsWindowVisible(panel)) return;
  // The panel is repainted, and focus goes first to the panel window, then into the control.
  InvalidateRect(panel, nullptr, TRUE);
  SetFocus(panel);
  flashControl_->focus();
}

void FlashPanelLogic::closeMovie() {
  stopMovie();
  host_.turnBlack();
  // With the path cleared, playMovie accepts the same file again.
  swfFilename_.clear();
}

void FlashPanelLogic::panelResized() {
  if (flashControl_) flashControl_->setBounds(clientArea());
}

RECT FlashPanelLogic::clientArea() const {
  RECT area{};
  // Without a window, the area stays all zeros.
  if (HWND panel = host_.panelHandle()) GetClientRect(panel, &area);
  return area;
}

void FlashPanelLogic::onFSCommand(const wchar_t* command, const wchar_t* args) { onFlashCommand(command, args); }

// Only the movie's "ALLOWSCALE" command is obeyed, and only when allowed.
void FlashPanelLogic::onFlashCommand(const wchar_t* command, const wchar_t* args) {
  // The sizeof of the array counts its terminating zero, hence the minus one.
  const std::size_t length = sizeof swf::kAllowScaleCommand - 1;
  // The case-insensitive match must cover the whole command, and the command must end right there,
  // so a longer command with the same start is ignored.
  if (!enableAllowScale || matchingLength(command, swf::kAllowScaleCommand) != length || command[length] != L'\0') {
    return;
  }
  // Any argument that begins with TRUE in any case sets 1 ("true", "TrueX"). Anything else,
  // including an empty text, sets 0.
  movie_.allowScale = matchingLength(args, "TRUE") == 4 ? 1 : 0;
}
