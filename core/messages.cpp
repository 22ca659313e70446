/*
 * Turns result codes into dialog and status texts by joining catalogue texts, file names and the
 * code in decimal. The compose functions only build strings; reportFileError and
 * showStartupVerdict hand theirs to showMessage with the matching kind and buttons.
 */
#include "core/messages.h"

#include <cstdint>

#include "core/catalogue.h"

namespace {
// Windows line breaks, twice: separates a heading from its details.
const char* const kBlankLine = "\r\n\r\n";
}

std::string decimalText(InstallError code) {
  // By hand rather than through printf, which would bring a formatting
  // library into the installer for this one use.
  std::uint32_t magnitude = code < 0 ? 0u - static_cast<std::uint32_t>(code) : static_cast<std::uint32_t>(code);
  // The negation is done in unsigned arithmetic, so even -2147483648 gives magnitude 2147483648;
  // ten digits plus a sign fit the twelve bytes.
  char buffer[12];
  char* end = buffer + sizeof buffer;
  char* p = end;
  // Digits are written backwards from the end: for -531 the loop stores 1, 3, 5, then the sign
  // goes in front. Zero still gets one digit.
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (code < 0) *--p = '-';
  return std::string(p, end);
}

std::string composeFileErrorMessage(InstallError code, const std::string& fileText) {
  std::string message = catalogueText(Text::InstallationErrorPrefix);
  switch (code) {
    case err::AccessDenied:
      return message + fileText + kBlankLine + catalogueText(Text::InsufficientPrivileges);
    case err::SelfCopyFailed:
      return message + fileText + kBlankLine + catalogueText(Text::RetryInstallation) +
             catalogueText(Text::LoginAsAdministrator);
    // SaverBusy leaves the file text out; the default names the file twice, after the prefix and
    // inside the problem sentence.
    case err::SaverBusy:
      return message + catalogueText(Text::SaverCannotBeReplaced);
    default:
      return message + fileText + kBlankLine + catalogueText(Text::ProblemWithFile) + fileText + ". ";
  }
}

// Any code without its own case becomes the corrupted-installer error with its number appended.
StartupVerdict composeStartupVerdict(InstallError code) {
  switch (code) {
    case err::NotForWindowsNT:
      return {VerdictDialog::Error, catalogueText(Text::NotCompatibleWithNT)};
    case err::UserAbort:
      return {VerdictDialog::None, ""};
    case err::PlayerRequired:
      return {VerdictDialog::Information,
              catalogueText(Text::FlashPlayerRequired) + catalogueText(Text::FlashPlayerRequiredTail)};
    default:
      return {VerdictDialog::Error, catalogueText(Text::InstallerCorrupted) + catalogueText(Text::VendorError) +
                                        decimalText(code) + ". "};
  }
}

// Only AccessDenied and SaverBusy ask for a following file-error report, with the code's digits as
// its file text; other failures put the number into the status line.
CompletionStatus composeCompletionStatus(InstallError code) {
  switch (code) {
    case err::Success:
      return {catalogueText(Text::InstallationComplete), false, 0, ""};
    case err::AccessDenied:
      return {catalogueText(Text::AbortedPrivileges), true, code, decimalText(code)};
    case err::SaverBusy:
      return {catalogueText(Text::AbortedSaverBusy), true, code, decimalText(code)};
    default:
      return {catalogueText(Text::InstallFailedError) + decimalText(code), false, 0, ""};
  }
}

std::string composePreparingOutcome(InstallError code) {
  if (code == err::Success) return catalogueText(Text::InstallationSuccessful);
  return catalogueText(Text::InstallFailedError) + decimalText(code);
}

std::string composeOverwriteQuestion(const std::string& saverName) {
  return saverName + catalogueText(Text::AlreadyExistsOverwrite);
}

std::string composeDataFileInUse() {
  return catalogueText(Text::VendorError) + catalogueText(Text::DataFileInUse);
}

std::string composeDataFileOpenProblem(const std::string& path, InstallError code) {
  return catalogueText(Text::DataFileOpenProblem) + path + kBlankLine + decimalText(code);
}

std::string composeDataFileReadProblem(const std::string& systemText) {
  return catalogueText(Text::VendorError) + catalogueText(Text::DataFileReadProblem) + systemText;
}

std::string composeDataFileCloseProblem(const std::string& path, const std::string& systemText) {
  return catalogueText(Text::ProblemClosingFile) + path + "\r\n" + systemText;
}

// Prefix and blank line first; each item then gets one line, with the kept-at text only when
// non-empty.
std::string composeNotRestored(const std::vector<NotRestoredItem>& items) {
  std::string message = catalogueText(Text::InstallationErrorPrefix) + catalogueText(Text::NotRestored) + kBlankLine;
  for (const NotRestoredItem& item : items) {
    message += item.what;
    if (!item.keptAt.empty()) message += catalogueText(Text::EarlierCopyKeptAs) + item.keptAt;
    message += "\r\n";
  }
  return message;
}

// Truncates to 256 bytes first, then drops trailing bytes up to the space, full stops and DEL; the
// unsigned cast keeps ANSI letters above 127, so "Done.\r\n" becomes "Done".
std::string trimSystemText(std::string text) {
  if (text.size() > 256) text.resize(256);
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (last > ' ' && last != '.' && last != 0x7F) break;
    text.pop_back();
  }
  return text;
}

void reportFileError(InstallError code, const std::string& fileText) {
  showMessage(composeFileErrorMessage(code, fileText), DialogKind::Error, DialogButtons::Abort);
}

// Errors offer Abort, information only OK; None shows nothing.
void showStartupVerdict(InstallError code) {
  const StartupVerdict verdict = composeStartupVerdict(code);
  switch (verdict.dialog) {
    case VerdictDialog::None:
      return;
    case VerdictDialog::Error:
      showMessage(verdict.message, DialogKind::Error, DialogButtons::Abort);
      return;
    case VerdictDialog::Information:
      showMessage(verdict.message, DialogKind::Information, DialogButtons::Ok);
      return;
  }
}
