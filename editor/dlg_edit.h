// The structure editor dialog: File > New Structure runs it modally over a new
// document (OK and Cancel), Edit > Structure modelessly, one per document (OK, Apply
// and Cancel). Its one page works on a copy of the document's first phase.
#pragma once

#include <functional>
#include <string>

#include "mainwin/window/scene_dialog.h"
#include "model/build/build_estimate.h"

class DlgEditPage;

class DlgEdit : public zkSceneDialog {
  public:
    DlgEdit(zkGLCanvas* canvas, int id, Scene* scene, bool modal, const wxString& title,
            const wxPoint& pos, const wxSize& size, long style, const wxString& name);

    DlgEditPage* page;
    bool modal;
    // Asked when an edit of the lattice parameters is refused: the message names the edit
    // and offers it back; true puts the parameters back into the page. A question box
    // with "Change back" and "Keep editing" unless replaced (tests answer it).
    std::function<bool(const std::string& message)> offerChangeBack;
    // The modal form: the verdict on the build of the structure written back by OK, which
    // its caller's build obeys.
    const BuildVerdict& verdict() const { return taken; }

  protected:
    void OnDetached() override;

  private:
    // Writes the page back and, for the modeless form, rebuilds the document in its
    // tab (kind 0: with the structure summary). The modal form's caller rebuilds once
    // it has placed the new document. False, with a message box and nothing written,
    // when the build the edit asks for is beyond what may be built; a refused edit of the
    // lattice parameters is named, and offered back first. False too when the user asks
    // the build to stop (Ctrl+Q): the document stays as it was.
    bool apply(int kind);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    BuildVerdict taken;
    bool stopped = false;  // the last apply was stopped
};
