#pragma once

#include "BrowserFixture.h"
#include "BrowserKit/BrowserTool.h"

namespace orbel::browser::test {

// Chrome and Firefox installed, and a router over them that has no targets yet.
class BrowserToolFixture : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        chrome = install("google-chrome.desktop", "google-chrome", "Google Chrome");
        firefox = install("firefox.desktop", "firefox", "Firefox");
        tool = std::make_unique<BrowserTool>(context());
    }
    // What it made goes before the platform it uses.
    void TearDown() override {
        tool.reset();
        BrowserFixture::TearDown();
    }

    QString chrome, firefox;
    std::unique_ptr<BrowserTool> tool;
};

} // namespace orbel::browser::test
