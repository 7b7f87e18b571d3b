// The UI tests run inside one application object, on the offscreen platform
// and with the test fonts unless the environment says otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/irc_application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("FONTCONFIG_FILE", ZELKO_UI_FONTS, 0);
  ::testing::InitGoogleTest(&argc, argv);
  zelko::TIrcApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
