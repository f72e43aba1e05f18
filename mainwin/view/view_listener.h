// What the view tells the window it sits in when a key changes something that window shows:
// the side panel's choices and the selected tab follow the view through this, so that the
// view knows neither.
#pragma once

class ViewListener {
  public:
    // The shown document's model style is now model (a key, or another document shown).
    virtual void viewModelChanged(int model) = 0;
    // The mouse mode is now mode.
    virtual void viewMouseModeChanged(int mode) = 0;
    // The next document's tab is asked for.
    virtual void viewNextDocument() = 0;

  protected:
    ~ViewListener() = default;
};
