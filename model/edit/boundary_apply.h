// Setting the drawing range of a document's first phase and rebuilding within it,
// without ever leaving the document with an empty model and a lost range.
#pragma once

#include <string>

class Crystal;
class EditRollback;
class Scene;
class ViewHooks;

// True unless some minimum exceeds its maximum or a limit is not a usable number.
bool CheckBoundary(const float range[6]);
// Why CheckBoundary refuses `range`, naming the limits as the Boundary dialog does
// ("x(min)"); empty when it does not.
std::string boundaryRefusal(const float range[6]);

enum class BoundaryResult {
    Applied,
    Invalid,      // a minimum above its maximum, or a bad number: nothing changed
    TooLarge,     // the verdict refuses the build (atoms, memory, time): nothing changed
    BuildFailed,  // the builder refused after all: the old range was rebuilt
    Stopped       // the user asked the build to stop (Ctrl+Q): nothing changed
};

// Writes `range` into the first phase, marks the document edited, drops the pick and
// rebuilds (the caller makes the view's GL context current). Messages go to the log. With
// `before` (made of the document before the call), what the edit wrote and the model it
// replaced are kept there, for the caller to put back should the first picture be stopped.
BoundaryResult ApplyBoundary(Scene& scene, const float range[6], ViewHooks* view,
                             EditRollback* before = nullptr);
