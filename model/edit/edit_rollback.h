// What an edit writes into a document before the rebuild it asks for, kept so that a
// rebuild the user stops (Ctrl+Q) leaves the document as it was: the load pipeline
// keeps the model it had (here, when given model(), until the new one is drawn), and this
// puts back the input the edit wrote.
#pragma once

#include <string>
#include <vector>

#include "model/build/load_pipeline.h"
#include "model/core/containers.h"
#include "model/core/crystal.h"
#include "model/core/records.h"

class Scene;

class EditRollback {
  public:
    // Keeps the first phase's input (range, rules, cell and symmetry; its sites too when
    // `sites`: the edit replaces them), the document's title, flags and pick.
    EditRollback(Scene& scene, bool sites);
    EditRollback(const EditRollback&) = delete;
    EditRollback& operator=(const EditRollback&) = delete;

    // Puts it all back (the sites once), and the model load_data left in model() when
    // it holds one: work stopped after the rebuild (its first picture) leaves the document
    // as it was. The caller has the view's lists made again.
    void restore();
    // Where load_data keeps the model the rebuild replaces.
    KeptModel* model() { return &model_; }

  private:
    Scene& scene_;
    bool phase_ = false, sites_ = false;
    std::string title_;
    unsigned char version_ = 0, modified_ = 0;
    int hbond_ = 0;
    float boundary_[6] = {0, 0, 0, 0, 0, 0};
    _CELLPARAM cell_;
    int anisoType_ = 0, useAniso_ = 0, isoType_ = 0;
    _SYMMPOS symmpos_[MAX_SYMMPOS];
    int nSymmpos_ = 0;
    objVector<_BONDSINI> rules_;
    objVector<ATOMTYPE> siteCopies_;
    objVector<PICKOBJ> picks_;
    std::vector<int> selected_[3];  // atoms, bonds, polyhedra
    KeptModel model_;
};
