/*
 * Starts a worker thread for each piece of work the model announces, and ties the worker's end and
 * progress back to the model.
 */
#include "qtmodel/RunDriver.h"

#include "workbench/Model.h"

namespace qtmodel {

RunDriver::RunDriver(workbench::Model& model, QObject* parent) : QObject(parent), model_(model) {
    model_.Subscribe(*this);
}

RunDriver::~RunDriver() {
    model_.Unsubscribe(*this);
    StopAndWait();
}

void RunDriver::RunStarted(workbench::Work) {
    sim::Work* work = model_.DriverWork();
    if (work == nullptr) return;
    // The last work has ended: its thread is joined before this one's starts.
    worker_.reset();
    worker_ = std::make_unique<TDebug>(
        *work, model_.SliceBudget(), [this] { model_.EndWork(); },
        [this] { model_.TellProgress(); });
    worker_->start();
}

void RunDriver::StopAndWait() {
    if (worker_) worker_->StopAndWait();
    // Stopping the worker cancels its end handler, so EndWork is not called; work still under way
    // is closed here instead.
    if (model_.WorkUnderWay() != workbench::Work::None) model_.AbandonWork();
}

} // namespace qtmodel
