/*
 * Plain arithmetic for the installer window's geometry; each result follows from the arguments
 * alone.
 */
#include "installer/window_layout.h"

// Example: a content panel at top 10, 200 high, a 63-pixel button panel and the 103-pixel licence
// text give 10 + 200 + 63 + 103 + 4 = 380.
int clientHeightFor(const ui::Bounds& contentPanel, int buttonPanelHeight, bool showLicense, int licenseTextHeight) {
  int height = contentPanel.top + contentPanel.height + buttonPanelHeight;
  if (showLicense) height += licenseTextHeight + 4;
  return height;
}

// Example: a cancel button at 270 and an install width of 80 put the install button at 270 - 80 -
// 6 = 184.
int installButtonLeft(int cancelButtonLeft, int installButtonWidth) {
  return cancelButtonLeft - installButtonWidth - kInstallButtonGap;
}

InstallerPanels layOutPanels(int clientWidth, int clientHeight, const ui::Bounds& contentPanel, int buttonPanelHeight) {
  InstallerPanels panels;
  panels.contentPanel = {contentPanel.left, contentPanel.top, clientWidth, contentPanel.height};
  panels.buttonPanel = {0, clientHeight - buttonPanelHeight, clientWidth, buttonPanelHeight};
  const int contentBottom = contentPanel.top + contentPanel.height;
  // Example: a content bottom of 210 and a button panel at top 317 give a box at top 212 that is
  // 317 - 210 - 6 = 101 high.
  panels.licenseScrollBox = {0, contentBottom + 2, clientWidth, panels.buttonPanel.top - contentBottom - 6};
  return panels;
}
