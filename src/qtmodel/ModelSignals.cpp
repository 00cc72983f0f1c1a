/*
 * Keeps one listener subscribed to the model for as long as this object lives, and splits the
 * single end-of-work notification into a different signal for each kind of work.
 */
#include "qtmodel/ModelSignals.h"

#include "workbench/Model.h"

namespace qtmodel {

ModelSignals::ModelSignals(workbench::Model& model, QObject* parent)
    : QObject(parent), model_(model) {
    model_.Subscribe(forward_);
}

ModelSignals::~ModelSignals() {
    // forward_ is a member, so it leaves the model's listeners before it is destroyed.
    model_.Unsubscribe(forward_);
}

void ModelSignals::Forward::RunEnded(const workbench::WorkEnd& end) {
    switch (end.work) {
    case workbench::Work::Run: emit s_.RunEnded(end.run); break;
    case workbench::Work::RunBack: emit s_.RunBackEnded(end.cancelled, end.undone); break;
    case workbench::Work::Profile: emit s_.ProfileCounted(); break;
    case workbench::Work::Tests: emit s_.TestsEnded(); break;
    case workbench::Work::None: break;
    }
}

} // namespace qtmodel
