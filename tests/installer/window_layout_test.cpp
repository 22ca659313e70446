// The installer window's numbers: client heights, the install button's
// place and the re-layout of the panels.
#include <gtest/gtest.h>

#include "installer/window_layout.h"

namespace {
// The form resource's content panel.
constexpr ui::Bounds kContentPanel{0, -1, 352, 152};

TEST(WindowLayout, ClientHeightsOfBothLayouts) {
  EXPECT_EQ(clientHeightFor(kContentPanel, kButtonPanelHeight, false, kLicenseTextHeight), 214);
  EXPECT_EQ(clientHeightFor(kContentPanel, kButtonPanelHeight, true, kLicenseTextHeight), 321);
}

TEST(WindowLayout, InstallButtonEndsSixPixelsLeftOfCancel) {
  EXPECT_EQ(installButtonLeft(268, kPlainInstallWidth), 182);
  EXPECT_EQ(installButtonLeft(268, kLicenseInstallWidth), 147);
}

TEST(WindowLayout, PanelsFollowTheClientArea) {
  const InstallerPanels p = layOutPanels(492, 373, kContentPanel, kButtonPanelHeight);
  EXPECT_EQ(p.contentPanel.left, 0);
  EXPECT_EQ(p.contentPanel.top, -1);
  EXPECT_EQ(p.contentPanel.width, 492);
  EXPECT_EQ(p.contentPanel.height, 152);
  EXPECT_EQ(p.buttonPanel.left, 0);
  EXPECT_EQ(p.buttonPanel.top, 373 - 63);
  EXPECT_EQ(p.buttonPanel.width, 492);
  EXPECT_EQ(p.buttonPanel.height, 63);
  // 2 pixels below the content panel's bottom (151), 4 above the buttons.
  EXPECT_EQ(p.licenseScrollBox.left, 0);
  EXPECT_EQ(p.licenseScrollBox.top, 153);
  EXPECT_EQ(p.licenseScrollBox.width, 492);
  EXPECT_EQ(p.licenseScrollBox.top + p.licenseScrollBox.height, p.buttonPanel.top - 4);
}
}  // namespace
