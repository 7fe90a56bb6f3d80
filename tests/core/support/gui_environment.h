#pragma once
// For GoogleTest programs whose code draws text: Qt's GUI application object (offscreen) made before the
// first test and destroyed after the last, before static destruction begins.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace tarrowind::testing {

class GuiApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace tarrowind::testing
