#pragma once
// The installer window's geometry as numbers: the client height its panels
// need, where the install button goes, and where the three panels go when
// the window's size changes. TInstallerForm applies them (fInstall_layout).
#include "ui/form_desc.h"

// The form resource's values the arithmetic starts from.
inline constexpr int kInstallerWindowWidth = 359;
inline constexpr int kButtonPanelHeight = 63;
inline constexpr int kLicenseTextHeight = 103;
inline constexpr int kLicenseMinWidth = 359;
inline constexpr int kLicenseMinHeight = 340;
inline constexpr int kLicenseInstallWidth = 115;
inline constexpr int kPlainInstallWidth = 80;
// The install button ends this far left of the cancel button.
inline constexpr int kInstallButtonGap = 6;

// The client height the panels need: the content panel down to its bottom,
// the button panel, and with the licence the text box and its 4 pixels.
int clientHeightFor(const ui::Bounds& contentPanel, int buttonPanelHeight, bool showLicense, int licenseTextHeight);

int installButtonLeft(int cancelButtonLeft, int installButtonWidth);

struct InstallerPanels {
  ui::Bounds contentPanel;
  ui::Bounds buttonPanel;
  ui::Bounds licenseScrollBox;
};

// The re-layout for a client area: the content panel keeps its place and
// height across the full width, the button panel sits at the bottom across
// the full width, the text box fills what lies between them less 2 pixels
// above and 4 below.
InstallerPanels layOutPanels(int clientWidth, int clientHeight, const ui::Bounds& contentPanel, int buttonPanelHeight);
