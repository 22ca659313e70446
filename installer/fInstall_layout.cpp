// The window's shape before it is shown: caption, licence or plain layout,
// size, and the re-layout of its panels whenever its size changes.
#include "core/catalogue.h"
#include "installer/fInstall.h"
#include "installer/fPreparingInstallWnd.h"
#include "installer/window_layout.h"
#include "package/entry_extraction.h"
#include "package/package_state.h"
#include "system/VLM_FileUtils.h"
#include "system/saver_names.h"
#include "ui/button.h"
#include "ui/memo.h"
#include "ui/panel.h"

void TInstallerForm::setInstallCaption(const std::string& saverName) { setCaption(makeInstallCaption(saverName)); }

InstallError TInstallerForm::layOutWindow() {
  InstallError result = err::Success;
  showLicense = packageState().packageDirectory.header.showLicense != 0;
  if (showLicense) {
    result = extractLicenseText();
    if (result == err::Success) result = layOutLicense();
  } else {
    layOutPlain();
  }
  // Also after a licence that could not be had: the start-up then ends
  // with its verdict and the window is never shown.
  placeInstallButton();
  button("cancelBtn").setCaption(catalogueText(Text::Cancel));
  button("doneBtn").setCaption(catalogueText(Text::Close));
  return result;
}

// A licence text that cannot be loaded ends the start-up with a code of its
// own instead of a platform error that leaves the window off-screen.
InstallError TInstallerForm::layOutLicense() {
  const std::string path = tempFolder() + entryNameOf(packageState().packageDirectory.entries[Slot::License]);
  auto& text = control<ui::TMemo>("licenseScrollBox");
  std::string licence;
  if (ui::TMemo::readTextFile(path.c_str(), licence) != 0) return err::LicenseTextUnreadable;
  text.setVisible(true);
  setBorderStyle(ui::BorderStyle::Sizeable);
  setConstraints({.minWidth = kLicenseMinWidth, .minHeight = kLicenseMinHeight});
  text.setHeight(kLicenseTextHeight);
  button("installBtn").setWidth(kLicenseInstallWidth);
  button("installBtn").setCaption(catalogueText(Text::AcceptAndInstall));
  button("cancelBtn").setVisible(true);
  // The text goes in once the box has its size: the system's text box wraps
  // all of it again at every change of size (under Wine some 40 ms a time
  // for a licence of 35 KB, three times over before this order).
  text.setText(licence);
  return err::Success;
}

void TInstallerForm::layOutPlain() {
  button("installBtn").setWidth(kPlainInstallWidth);
  button("installBtn").setCaption(catalogueText(Text::Install));
  control<ui::TMemo>("licenseScrollBox").setVisible(false);
  setBorderStyle(ui::BorderStyle::Single);
}

void TInstallerForm::placeInstallButton() {
  ui::TButton& install = button("installBtn");
  install.setLeft(installButtonLeft(button("cancelBtn").left(), install.width()));
}

void TInstallerForm::sizeForm() {
  setWidth(kInstallerWindowWidth);
  fitFormHeight();
}

void TInstallerForm::fitFormHeight() {
  const int nonClient = height() - clientHeight();
  const int panels =
      clientHeightFor(control<ui::TPanel>("contentPanel").bounds(), control<ui::TPanel>("buttonPanel").height(),
                      showLicense, control<ui::TMemo>("licenseScrollBox").height());
  setHeight(nonClient + panels);
}

void TInstallerForm::FormResize() {
  auto& content = control<ui::TPanel>("contentPanel");
  auto& buttons = control<ui::TPanel>("buttonPanel");
  const InstallerPanels panels = layOutPanels(clientWidth(), clientHeight(), content.bounds(), kButtonPanelHeight);
  content.setBounds(panels.contentPanel);
  buttons.setBounds(panels.buttonPanel);
  control<ui::TMemo>("licenseScrollBox").setBounds(panels.licenseScrollBox);
}

void TInstallerForm::FormShow() {
  if (preparingInstallWnd != nullptr) preparingInstallWnd->hide();
}
