// GUI test entry point: one application object for the run, on whatever platform the
// environment names (offscreen under CTest).
#include "gui/nimbel_application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    nimbel::gui::NimbelApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
