// The modal Preferences dialog over the settings globals: its controls edit staged values
// (PrefValues), OK commits them all at once (and gives the log panel of its main window the
// chosen font), Cancel drops them. A number a field must refuse leaves its staged value as
// it was. The globals reach the settings file when the program exits.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/gbsizer.h>

#include <string>
#include <vector>

#include "mainwin/window/controls.h"
#include "model/edit/preference_values.h"

class zkFrame;
class wxCheckBox;
class wxRadioBox;
class wxTextCtrl;

class DlgPrefs : public wxDialog {
  public:
    DlgPrefs(zkFrame* parent, int id, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style, const wxString& name);

    void GetDefaultParam();
    void SetDefaultParam();

    void OnBrowseFile(wxCommandEvent& event);
    void OnSelectFont(wxCommandEvent& event);
    void OnShowAxis(wxCommandEvent& event);
    void OnShowAxLabel(wxCommandEvent& event);
    void OnBondsSearch(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnColourSpin(wxSpinEvent& event);
    void OnColourText(wxFocusEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    PrefValues staged;
    wxFont font;
    wxTextCtrl* logText;
    wxTextCtrl* pathField;
    wxTextCtrl* fontField;
    wxRadioBox* openPosBox;
    wxCheckBox *compassBox, *labelsBox, *searchBox;
    zkColourTool colours[5];  // background, bonds, unit cell, polyhedral edges, lattice planes
    std::vector<zkTextCtrl*> numberFields;

  private:
    // As staged when the dialog opened: OK stores only what differs from it.
    PrefValues opened;
    PrefValues lastGood;
    std::string templatePath;  // the template file's bytes, as the field shows them
    // Puts back what a field must refuse and shows it again.
    void refuseBadValues();
    void showFont();

    wxDECLARE_EVENT_TABLE();
};
