#pragma once

// What the photo browser tells the album screen.
class LMQPBViewControllerDelegate {
public:
    virtual ~LMQPBViewControllerDelegate() = default;
    // Open the box list so that a box can be linked.
    virtual void jumbLinkBox() = 0;
    // The browser has closed (it may have deleted photos).
    virtual void finishA() = 0;
    // The browser hid (true) or showed its bars; the status bar follows.
    virtual void needHideStatusBar(bool hide) { (void)hide; }
};
